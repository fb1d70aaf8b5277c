#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace brimlet::testing {

// Runs one test function of this QtTest binary again, in a process of its own
// whose screens are scaled by `factor` (the scale is fixed when the
// application starts), on the offscreen platform. Answers what went wrong:
// empty when the function ran and passed there.
inline QString failuresAtScale(const QString& testFunction, int factor) {
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(factor));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {testFunction});
    if (!run.waitForFinished(90000)) {
        run.kill();
        run.waitForFinished();
        return QStringLiteral("no end within 90 s: ") + QString::fromUtf8(run.readAll());
    }
    const QString output = QString::fromUtf8(run.readAll());
    const bool ran = output.contains(QStringLiteral("PASS   : ")) || output.contains(QStringLiteral("FAIL!  : "));
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0 || !ran) return output;
    return {};
}

}  // namespace brimlet::testing
