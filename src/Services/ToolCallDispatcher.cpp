#include "Services/ToolCallDispatcher.h"

#include "Platform/Concurrency/WorkerCall.h"
#include "Platform/Foundation/DomainError.h"
#include "Services/MCPServiceManager.h"
#include "Services/ServerInfoTool.h"
#include "Services/ToolCatalog.h"
#include "Services/ToolGroupValues.h"
#include "Tools/Common/ToolArgumentCheck.h"

namespace brimlet {
namespace {

constexpr const char* serverInfoEmoji = "\xE2\x84\xB9\xEF\xB8\x8F";  // U+2139 U+FE0F

CallToolResult textResult(std::string text, bool isError) { return CallToolResult{{TextContent{std::move(text)}}, isError}; }

std::string argumentNames(const JSONObject& arguments) {
    std::string names = "[";
    for (const auto& [key, value] : arguments) names += (names.size() > 1 ? ", " : "") + ("\"" + key + "\"");
    return names + "]";
}

void logArguments(const ComponentLogger& logger, const JSONObject& arguments) {
    // Argument values may be private (message texts, addresses): names only at info.
    logger.info("   Arguments: " + argumentNames(arguments));
    if (logger.isEnabled(LogLevel::debug)) logger.debug("   Argument values: " + JSONValue(arguments).description());
}

}  // namespace

asio::awaitable<CallToolResult> ToolCallDispatcher::execute(const RegisteredTool& tool, ToolBody body,
                                                            ToolArguments arguments, asio::any_io_executor toolExecutor,
                                                            const ComponentLogger& logger) {
    std::optional<ToolResult> outcome;
    std::string logText;
    std::string description;
    try {
        auto work = [body, arguments] { return body(arguments); };
        outcome = co_await callOnWorker<ToolResult>(toolExecutor, std::move(work));
    } catch (const std::system_error& error) {
        if (error.code() == asio::error::operation_aborted) throw;  // the client left before the body started
        logText = fullDescription(error);
        description = localizedDescription(error);
    } catch (const std::exception& error) {
        logText = fullDescription(error);
        description = localizedDescription(error);
    } catch (...) {
        logText = description = "Unknown error";
    }
    if (outcome) co_return textResult(std::move(outcome->text), outcome->isError);
    logger.error(std::string(tool.errorLogText) + logText);
    co_return textResult(std::string(tool.errorPrefix) + description, true);
}

asio::awaitable<CallToolResult> ToolCallDispatcher::handle(std::weak_ptr<MCPServiceManager> weakManager,
                                                           std::string name, ToolArguments arguments) {
    auto manager = weakManager.lock();
    if (!manager) co_return textResult("Service unavailable", true);
    const ComponentLogger& logger = manager->logger();
    logger.info("🔨 Handling tools/call request for tool: " + name);
    if (arguments) logArguments(logger, *arguments);

    // The manager's state as last published: no visit to the main actor.
    std::shared_ptr<const ServiceSnapshot> service = manager->snapshot();

    const RegisteredTool* tool = ToolCatalog::find(name);
    if (!tool && name != "server_info") {
        logger.error("❌ Unknown tool requested: " + name);
        co_return textResult("Unknown tool: " + name, true);
    }
    if (tool && !ToolCatalog::serves(service->enabledFeatures, *tool)) {
        // Only the tools of the enabled groups are served: the feature switches
        // are the endpoint's only access control.
        logger.warning("⚠️ Tool not enabled: " + name);
        co_return textResult("Tool not enabled: " + name, true);
    }
    if (!tool) {
        logger.info(std::string(serverInfoEmoji) + " Executing server_info tool");
        co_return ServerInfoTool::answer(*manager, ServerInfoTool::snapshot(*service));
    }
    if (auto refusal = ToolArgumentCheck::refusal(tool->inputSchema, arguments)) {
        // Checked here for every tool, before its body could send, create or
        // change anything: a body reads a value of another kind as absent.
        logger.warning("⚠️ " + *refusal);
        co_return textResult(std::move(*refusal), true);
    }
    logger.info(std::string(tool->emoji) + " Executing " + name + " tool");
    ToolBody body = tool->bind(*service->toolGroups);
    co_return co_await execute(*tool, std::move(body), std::move(arguments), manager->environment().toolExecutor, logger);
}

}  // namespace brimlet
