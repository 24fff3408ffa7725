#include "engine/web/web_client.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include <curl/curl.h>
#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {

namespace {

// Longer than any address a document of ours names; a longer one is a document gone wrong.
constexpr std::size_t kMaxAddressLength = 8192;

// Letters, digits and the characters RFC 3986 lets an address carry (reserved, unreserved and
// the percent of an escape). Anything else (spaces, quotes, angle brackets, controls, bytes past
// ASCII) means the address was not meant for us or was built from text that was never escaped.
bool WebAddressChar(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
        return true;
    }
    return c != '\0' && std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr;
}

// Why an address is not fetched, or empty when it may be.
std::string RefusalOf(std::string_view url) {
    if (url.empty()) {
        return "the address is empty";
    }
    if (url.size() > kMaxAddressLength) {
        return fmt::format("the address is longer than {} characters", kMaxAddressLength);
    }
    if (!std::all_of(url.begin(), url.end(), WebAddressChar)) {
        return "the address has characters an address cannot carry";
    }
    const std::size_t sep = url.find("://");
    std::string scheme(url.substr(0, sep == std::string_view::npos ? 0 : sep));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    if (scheme != "http" && scheme != "https") {
        return "only http and https addresses are fetched";
    }
    const std::size_t host = sep + 3;
    if (host >= url.size() || std::strchr("/?#", url[host]) != nullptr) {
        return "the address names no host";
    }
    return {};
}

// The address as the log may show it: a user name and password in it are left out, characters
// that could forge a log line are escaped, and a very long one is cut.
std::string ForLog(std::string_view url) {
    constexpr std::size_t kShown = 160;
    std::string shown(url.substr(0, kShown));
    const std::size_t sep = shown.find("://");
    if (sep != std::string::npos) {
        const std::size_t hostStart = sep + 3;
        const std::size_t hostEnd = std::min(shown.find_first_of("/?#", hostStart), shown.size());
        const std::size_t at = shown.substr(0, hostEnd).rfind('@');
        if (at != std::string::npos && at >= hostStart) {
            shown.replace(hostStart, at - hostStart, "***");
        }
    }
    std::string out;
    for (char c : shown) {
        if (std::isprint(static_cast<unsigned char>(c))) {
            out.push_back(c);
        } else {
            out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
        }
    }
    if (url.size() > kShown) {
        out += fmt::format("... ({} characters)", url.size());
    }
    return out;
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

struct WebClient::Impl {
    struct Request {
        int id = 0;
        std::string url;
        std::size_t limit = 0;
        DoneCallback done;       // documents
        ImageCallback imageDone; // images
        CURL* easy = nullptr;
        std::string body;
        bool overLimit = false;
        bool cancelled = false;
        CURLcode code = CURLE_OK;
        char errorBuffer[CURL_ERROR_SIZE] = {};

        Request() = default;
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;
        ~Request() {
            if (easy) {
                curl_easy_cleanup(easy);
            }
        }
    };

    Limits limits;
    CURLM* multi = nullptr;
    int nextId = 1;
    std::map<int, std::unique_ptr<Request>> active;
    // Requests whose callbacks BeginFrame is calling; a callback may cancel one still to come.
    std::vector<std::unique_ptr<Request>> delivering;
    bool inBeginFrame = false;
    std::vector<std::string> requested;

    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
        auto& request = *static_cast<Request*>(user);
        const std::size_t n = size * count;
        if (n > request.limit - request.body.size()) {
            // A body without a length (or with a false one) is only caught here; returning less
            // than was given aborts the transfer.
            request.overLimit = true;
            return 0;
        }
        request.body.append(data, n);
        return n;
    }

    int Start(const std::string& url, std::size_t limit, DoneCallback done, ImageCallback imageDone);
    void Finish(Request& request);
    void RemoveFromMulti(Request& request) {
        if (request.easy && multi) {
            curl_multi_remove_handle(multi, request.easy);
        }
    }
};

int WebClient::Impl::Start(const std::string& url, std::size_t limit, DoneCallback done,
                           ImageCallback imageDone) {
    requested.push_back(url);
    auto request = std::make_unique<Request>();
    request->url = url;
    request->limit = limit;
    request->done = std::move(done);
    request->imageDone = std::move(imageDone);

    std::string refusal = RefusalOf(url);
    if (refusal.empty() && !multi) {
        refusal = "the web client could not be started";
    }
    if (refusal.empty()) {
        request->easy = curl_easy_init();
        if (!request->easy) {
            refusal = "the transfer could not be set up";
        }
    }
    if (!refusal.empty()) {
        Log("web")->warn("refused {}: {}", ForLog(url), refusal);
        WebResult result;
        result.error = std::move(refusal);
        if (request->done) {
            request->done(result);
        }
        if (request->imageDone) {
            request->imageDone(result, nullptr);
        }
        return 0;
    }

    CURL* easy = request->easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // Time-outs must not use signals: the game has its own handlers and no thread of curl's.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // An error status ends the transfer at its headers instead of downloading an error page.
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());

    if (const CURLMcode rc = curl_multi_add_handle(multi, easy); rc != CURLM_OK) {
        WebResult result;
        result.error = fmt::format("the transfer could not be started: {}", curl_multi_strerror(rc));
        Log("web")->warn("{} failed: {}", ForLog(url), result.error);
        if (request->done) {
            request->done(result);
        }
        if (request->imageDone) {
            request->imageDone(result, nullptr);
        }
        return 0;
    }
    request->id = nextId++;
    const int id = request->id;
    active.emplace(id, std::move(request));
    return id;
}

void WebClient::Impl::Finish(Request& request) {
    WebResult result;
    char* effective = nullptr;
    if (curl_easy_getinfo(request.easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) {
        result.effectiveUrl = effective;
    }
    curl_easy_getinfo(request.easy, CURLINFO_RESPONSE_CODE, &result.status);

    if (request.overLimit || request.code == CURLE_FILESIZE_EXCEEDED) {
        result.error = fmt::format("the body is larger than {} bytes", request.limit);
    } else if (request.code == CURLE_HTTP_RETURNED_ERROR ||
               (request.code == CURLE_OK && (result.status < 200 || result.status > 299))) {
        result.error = fmt::format("the server answered with status {}", result.status);
    } else if (request.code != CURLE_OK) {
        result.error = curl_easy_strerror(request.code);
        if (request.errorBuffer[0] != '\0') {
            result.error += fmt::format(": {}", request.errorBuffer);
        }
    } else {
        result.ok = true;
        result.body = std::move(request.body);
    }

    std::shared_ptr<const WebImage> image;
    if (result.ok && request.imageDone) {
        image = DecodePicture(result.body, result.error);
        if (!image) {
            result.ok = false;
            result.body.clear();
        }
    }
    if (!result.ok) {
        Log("web")->warn("{} failed: {}", ForLog(request.url), result.error);
    }
    if (request.done) {
        request.done(result);
    }
    if (request.imageDone) {
        request.imageDone(result, std::move(image));
    }
}

WebClient::WebClient(Limits limits) : impl_(std::make_unique<Impl>()) {
    InitCurlOnce();
    impl_->limits = limits;
    impl_->multi = curl_multi_init();
    if (!impl_->multi) {
        Log("web")->error("libcurl's multi interface could not be started; every request will fail");
    }
}

WebClient::~WebClient() {
    for (auto& [id, request] : impl_->active) {
        impl_->RemoveFromMulti(*request);
    }
    impl_->active.clear();
    if (impl_->multi) {
        curl_multi_cleanup(impl_->multi);
    }
}

int WebClient::GetDocument(const std::string& url, DoneCallback done) {
    return impl_->Start(url, kDocumentLimit, std::move(done), nullptr);
}

int WebClient::GetImage(const std::string& url, ImageCallback done) {
    return impl_->Start(url, kImageLimit, nullptr, std::move(done));
}

void WebClient::Cancel(int id) {
    if (auto it = impl_->active.find(id); it != impl_->active.end()) {
        impl_->RemoveFromMulti(*it->second);
        impl_->active.erase(it);
        return;
    }
    for (auto& request : impl_->delivering) {
        if (request && request->id == id) {
            request->cancelled = true;
        }
    }
}

const std::vector<std::string>& WebClient::requested() const {
    return impl_->requested;
}

int WebClient::inFlight() const {
    return static_cast<int>(impl_->active.size());
}

void WebClient::BeginFrame(Engine&) {
    Impl& impl = *impl_;
    if (!impl.multi || impl.inBeginFrame || impl.active.empty()) {
        return;
    }
    impl.inBeginFrame = true;
    // Only what is ready now: curl_multi_perform never waits on a socket.
    int running = 0;
    curl_multi_perform(impl.multi, &running);

    // Take every finished transfer out first and only then call back, so a callback that starts
    // or cancels requests never changes the list being walked.
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(impl.multi, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        char* privateData = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &privateData);
        auto* request = reinterpret_cast<Impl::Request*>(privateData);
        const CURLcode code = message->data.result;
        curl_multi_remove_handle(impl.multi, message->easy_handle);
        if (!request) {
            continue;
        }
        request->code = code;
        if (auto it = impl.active.find(request->id); it != impl.active.end()) {
            impl.delivering.push_back(std::move(it->second));
            impl.active.erase(it);
        }
    }
    for (std::size_t i = 0; i < impl.delivering.size(); ++i) {
        if (!impl.delivering[i]->cancelled) {
            impl.Finish(*impl.delivering[i]);
        }
    }
    impl.delivering.clear();
    impl.inBeginFrame = false;
}

} // namespace engine
