#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "engine/core/engine.h"

namespace engine {

/// Opens web addresses in the desktop's browser. Only plain http and https addresses are taken:
/// anything else (file:, javascript:, a string with spaces or shell characters) could make the
/// desktop's handler run or read something local. The handler is started directly, without a
/// shell. A headless run opens nothing and only logs and records the addresses.
class LinkOpener : public EngineModule {
public:
    /// `handler` is the program that opens an address, found on PATH.
    explicit LinkOpener(bool headless, std::string handler = "xdg-open")
        : headless_(headless), handler_(std::move(handler)) {}
    ~LinkOpener() override;

    /// An http or https address with a host and only characters an address may carry, none of
    /// them one a shell would act on.
    static bool IsOpenable(std::string_view url);

    /// Opens `url`; false when it is refused or the handler could not be started.
    bool Open(const std::string& url);

    /// Every address opened (or, headless, that would have been), in order.
    const std::vector<std::string>& opened() const { return opened_; }

    /// Reaps handlers that have finished, so none lingers as a zombie.
    void EndFrame(Engine&) override;

private:
    bool headless_;
    std::string handler_;
    std::vector<std::string> opened_;
    std::vector<pid_t> children_;
};

} // namespace engine
