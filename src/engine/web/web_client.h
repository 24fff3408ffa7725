#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/picture.h"

namespace engine {

/// What a finished request brought back. `ok` is true only for a complete 2xx body within the
/// request's limits; otherwise `error` says why, in words fit for the log.
struct WebResult {
    bool ok = false;
    long status = 0;          // the HTTP status, 0 when no response arrived
    std::string body;         // the whole body when ok
    std::string error;        // empty when ok
    std::string effectiveUrl; // after redirects
};

/// The time-outs and redirect bound of a WebClient's requests (tests shorten them). Declared
/// outside the class so that its defaults can be a default argument of the class's constructor.
struct WebLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    int maxRedirects = 3;
};

/// The game's one way onto the web. Requests run on libcurl's multi interface, advanced once a
/// frame in BeginFrame, so no frame ever waits on the network; callbacks run on the main thread
/// during BeginFrame. Only http and https, at most 3 redirects (http or https only), certificates
/// verified, 5 s to connect and 15 s for the whole transfer; a body past its limit fails the
/// request like a transfer error.
class WebClient : public EngineModule {
public:
    using DoneCallback = std::function<void(const WebResult&)>;
    using ImageCallback = std::function<void(const WebResult&, std::shared_ptr<const WebImage>)>;

    static constexpr std::size_t kDocumentLimit = 1u << 20; // 1 MiB
    static constexpr std::size_t kImageLimit = 8u << 20;    // 8 MiB
    static constexpr int kImageMaxSide = kPictureMaxSide;

    using Limits = WebLimits;

    explicit WebClient(Limits limits = {});
    ~WebClient() override;

    /// Fetches a text document of at most kDocumentLimit bytes. Returns a request id (>0), or 0
    /// when the address is refused at once (then `done` has been called with the reason).
    int GetDocument(const std::string& url, DoneCallback done);
    /// Fetches and decodes an image (PNG or JPEG) of at most kImageLimit bytes and kImageMaxSide
    /// pixels a side. The image is null when the result is not ok.
    int GetImage(const std::string& url, ImageCallback done);
    /// Drops a request; its callback is never called.
    void Cancel(int id);

    /// Requests started in this process, in order (their addresses), for the state report.
    const std::vector<std::string>& requested() const;
    int inFlight() const;

    void BeginFrame(Engine&) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Whether the desktop has a network: an interface other than loopback that is up and running
/// with an address. `--offline` / `--online` force the answer.
class Reachability : public EngineModule {
public:
    enum class Force { None, Offline, Online };
    explicit Reachability(Force force = Force::None) : force_(force) {}
    bool IsReachable() const;

private:
    Force force_;
};

} // namespace engine
