#pragma once

#include <functional>

#include <QString>
#include <QWidget>

namespace brimlet {

class VibrantBG;

// The About window's content and window: the application icon, name,
// version, a one-line description, the rights notice and three links on a
// rounded, translucent floating window without title bar buttons; its own
// close button sits in the top-left corner and runs `close`.
class AboutWindowView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* webBaseURL = "https://brimlet.zub.app";
    static constexpr const char* homePageURL = "https://zub.app";
    static constexpr const char* productsPageURL = "https://zub.app/products";
    static constexpr const char* rightsNotice = "© 2025 Zub";

    explicit AboutWindowView(std::function<void()> close, QWidget* parent = nullptr);

    // "V1.0(1)" from the information dictionary.
    static QString versionText();
    // 16 from major version 16 on, else 8.
    static double cornerRadius(int operatingSystemMajorVersion);
    double cornerRadius() const;
    bool isDarkAppearance() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeLinksRow();

    VibrantBG* backdrop_;
};

}  // namespace brimlet
