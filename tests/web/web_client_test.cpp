// The web client against servers of the test's own on loopback: a well-behaved one (cpp-httplib)
// and a raw socket one that misbehaves as no library would let a server misbehave.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <stb/stb_image_write.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/web/web_client.h"
#include "engine_support/loopback_servers.h"

namespace {

using engine::WebClient;
using engine::WebImage;
using engine::WebResult;
using Clock = std::chrono::steady_clock;
using testing_support::HttpServer;
using testing_support::Jpeg;
using testing_support::PngHeaderClaiming;
using testing_support::RawServer;
using testing_support::TestPicture;

// Far below the 1 s time-outs the hostile cases use: a BeginFrame this long has waited on the
// network, which no frame may do.
constexpr double kLongestFrameMs = 100.0;

// Lets error texts be searched without regard to case. The cast to unsigned char is needed because
// tolower is undefined for negative values, which a plain char above 127 can be.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return s;
}

// Owns the server and the engine, while the clients are locals of the test bodies. A client is
// therefore gone before the fixture's server is destroyed, and a test can choose its own limits.
// Requests advance through BeginFrame, so a test that starts one must pump frames before it looks
// for the outcome.
class WebClientTest : public ::testing::Test {
protected:
    // The server is started before the test body runs, so a test adds its routes afterwards and
    // must do so before it requests them.
    void SetUp() override { http.Start(); }

    /// Runs frames (with short real sleeps between them) until `done` or `seconds` have passed.
    /// Returns the longest single BeginFrame, in milliseconds.
    double Pump(WebClient& web, const std::function<bool()>& done, double seconds = 5.0) {
        double longest = 0.0;
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        // `done` is tested before the first frame, so a request that has already finished runs
        // none. Running out of time is not reported here: the caller has to check its own flag
        // afterwards.
        while (!done() && Clock::now() < until) {
            const auto start = Clock::now();
            web.BeginFrame(engine);
            longest =
                std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            // Outside the timed span, so the sleep does not count as frame time. It keeps the loop
            // from spinning while the server's answer is on its way.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return longest;
    }

    /// Fetches one document and runs frames until it is done.
    WebResult Fetch(WebClient& web, const std::string& url, double* longestMs = nullptr) {
        WebResult result;
        bool done = false;
        web.GetDocument(url, [&](const WebResult& r) {
            result = r;
            done = true;
        });
        // `done` is set by the callback, so the loop ends after the frame that delivers the
        // result.
        const double longest = Pump(web, [&] { return done; });
        EXPECT_TRUE(done) << url << " never finished";
        EXPECT_LT(longest, kLongestFrameMs) << url;
        // Counts all requests of this client, so Fetch must not be used while another request is
        // running on the same one.
        EXPECT_EQ(web.inFlight(), 0);
        if (longestMs) {
            *longestMs = longest;
        }
        return result;
    }

    // What an image callback received. `image` stays null when the request fails, so check it
    // before reading the pixels.
    struct ImageOutcome {
        WebResult result;
        std::shared_ptr<const WebImage> image;
    };
    ImageOutcome FetchImage(WebClient& web, const std::string& url) {
        ImageOutcome out;
        bool done = false;
        web.GetImage(url, [&](const WebResult& r, std::shared_ptr<const WebImage> image) {
            out.result = r;
            out.image = std::move(image);
            done = true;
        });
        // The frames run inside this expectation, so the check of `done` has to come after it.
        // Whatever decoding happens within BeginFrame counts towards the time limit too.
        EXPECT_LT(Pump(web, [&] { return done; }), kLongestFrameMs) << url;
        EXPECT_TRUE(done) << url << " never finished";
        return out;
    }

    // Gets no modules here; it is just the argument that BeginFrame needs.
    engine::Engine engine;
    HttpServer http;
};

TEST_F(WebClientTest, FetchesADocumentAndACallbackMayStartAnother) {
    http.Serve("/doc", "<root>hello</root>", "application/xml");
    http.Serve("/second", "second", "text/plain");
    WebClient web;
    WebResult first;
    WebResult second;
    int calls = 0;
    web.GetDocument(http.Url("/doc"), [&](const WebResult& r) {
        first = r;
        ++calls;
        // Starts a request while the client is still delivering the first result, so the client's
        // list of requests has to survive being added to at that moment.
        web.GetDocument(http.Url("/second"), [&](const WebResult& s) {
            second = s;
            ++calls;
        });
    });
    // The request counts as in flight at once, before a frame has run.
    EXPECT_EQ(web.inFlight(), 1);
    EXPECT_LT(Pump(web, [&] { return calls == 2; }), kLongestFrameMs);
    ASSERT_EQ(calls, 2);
    EXPECT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, "<root>hello</root>");
    EXPECT_EQ(first.effectiveUrl, http.Url("/doc"));
    EXPECT_TRUE(first.error.empty());
    EXPECT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.body, "second");
    // The list keeps the order of asking and still holds requests that have finished.
    EXPECT_EQ(web.requested(), (std::vector<std::string>{http.Url("/doc"), http.Url("/second")}));
    EXPECT_EQ(web.inFlight(), 0);
}

TEST_F(WebClientTest, AnErrorStatusFailsWithTheStatus) {
    http.Serve("/broken", "oops", "text/plain", 500);
    WebClient web;
    const WebResult result = Fetch(web, http.Url("/broken"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.status, 500);
    // The server did send "oops", but a failed result carries no body, so a caller cannot mistake
    // an error page for the document.
    EXPECT_TRUE(result.body.empty());
    EXPECT_NE(result.error.find("500"), std::string::npos) << result.error;
}

TEST_F(WebClientTest, FollowsAtMostThreeRedirectsAndOnlyToTheWeb) {
    // /hop/N sends the client to /hop/N-1; /hop/0 is the document.
    http.server.Get(R"(/hop/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
        const int n = std::stoi(req.matches[1]);
        if (n == 0) {
            res.set_content("arrived", "text/plain");
        } else {
            // Counts down by one per redirect: /hop/3 goes 3, 2, 1, 0 and uses exactly the three
            // allowed, while /hop/4 would need a fourth.
            res.set_redirect(http.Url("/hop/" + std::to_string(n - 1)));
        }
    });
    http.server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        // The first address is a valid web address, so the scheme has to be checked again on the
        // redirect's target.
        res.set_redirect("file:///etc/passwd");
    });
    WebClient web;

    const WebResult three = Fetch(web, http.Url("/hop/3"));
    EXPECT_TRUE(three.ok) << three.error;
    EXPECT_EQ(three.body, "arrived");
    // Reports the address that finally answered, not the one asked for.
    EXPECT_EQ(three.effectiveUrl, http.Url("/hop/0"));

    const WebResult four = Fetch(web, http.Url("/hop/4"));
    EXPECT_FALSE(four.ok);
    EXPECT_TRUE(four.body.empty());
    EXPECT_NE(Lower(four.error).find("redirect"), std::string::npos) << four.error;

    const WebResult file = Fetch(web, http.Url("/to-file"));
    EXPECT_FALSE(file.ok);
    EXPECT_TRUE(file.body.empty());
    EXPECT_NE(Lower(file.error).find("protocol"), std::string::npos) << file.error;
}

TEST_F(WebClientTest, ADocumentPastItsLimitFails) {
    // With a length (refused from the headers) and without one (cut off while it streams).
    http.server.Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
    });
    http.server.Get("/endless", [&](const httplib::Request&, httplib::Response& res) {
        // A chunked answer has no Content-Length, so the client can notice the excess just by
        // counting what arrives. With 64 KiB chunks, 16 make 1 MiB and the 17th goes past it.
        res.set_chunked_content_provider("text/plain", [&](std::size_t, httplib::DataSink& sink) {
            const std::string chunk(64 * 1024, 'y');
            // Returning false ends the stream. Without the check of `stopping`, or of a failed
            // write once the client has hung up, this handler would go on sending for ever.
            return !http.stopping && sink.write(chunk.data(), chunk.size());
        });
    });
    WebClient web;
    const std::size_t limit = WebClient::kDocumentLimit;

    // The limit is inclusive: a body of exactly `limit` bytes passes, and one byte more fails
    // below.
    const WebResult atLimit = Fetch(web, http.Url("/sized/" + std::to_string(limit)));
    EXPECT_TRUE(atLimit.ok) << atLimit.error;
    EXPECT_EQ(atLimit.body.size(), limit);

    for (const std::string& path : {"/sized/" + std::to_string(limit + 1), std::string("/endless")}) {
        const WebResult over = Fetch(web, http.Url(path));
        EXPECT_FALSE(over.ok) << path;
        EXPECT_TRUE(over.body.empty()) << path;
        // The number is written out here while the sizes above come from kDocumentLimit, so a
        // change of the limit needs this text changed as well.
        EXPECT_NE(over.error.find("larger than 1048576 bytes"), std::string::npos)
            << path << ": " << over.error;
    }
}

TEST_F(WebClientTest, HostileServersFailByLimitOrTimeOutWithoutHoldingAFrame) {
    struct Case {
        const char* name;
        RawServer::Serve serve;
        const char* error; // what the failure says, in lower case
        // The first case allows 0.9 s, less than the 1 s time-out, which proves that it was
        // refused for its length and did not just run out of time. The others allow 3 s, leaving
        // slack for a slow machine.
        double atMostSeconds;
    };
    const Case cases[] = {
        {"claims 2 GiB and trickles",
         [](int fd, const std::atomic<bool>& stop) {
             RawServer::ReadRequest(fd);
             // The length is 2^31, one more than a signed 32-bit int can hold. Just three bytes of
             // body follow, so the failure must come from the announced length.
             RawServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\nabc");
             RawServer::Linger(fd, stop, 5000);
         },
         "larger than", 0.9},
        {"drips a byte a second",
         [](int fd, const std::atomic<bool>& stop) {
             RawServer::ReadRequest(fd);
             RawServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
             // At a byte a second the 100 bytes would take well over a minute. Data keeps
             // arriving, so it is the limit on the total time that has to end this request.
             while (RawServer::Send(fd, "z") && RawServer::Linger(fd, stop, 1000)) {
             }
         },
         "timeout", 3.0},
        {"accepts and never answers",
         [](int fd, const std::atomic<bool>& stop) { RawServer::Linger(fd, stop, 5000); }, "timeout", 3.0},
    };
    for (const Case& c : cases) {
        // A new server and client per case, so that a connection left hanging by one case cannot
        // affect the next.
        RawServer raw(c.serve);
        WebClient web(WebClient::Limits{.connectTimeoutMs = 1000, .totalTimeoutMs = 1000, .maxRedirects = 3});
        const auto start = Clock::now();
        const WebResult result = Fetch(web, raw.Url("/x"));
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_TRUE(result.body.empty()) << c.name;
        EXPECT_NE(Lower(result.error).find(c.error), std::string::npos) << c.name << ": " << result.error;
        EXPECT_LT(took, c.atMostSeconds) << c.name;
    }
}

TEST_F(WebClientTest, DecodesAPictureAndRefusesBadOnes) {
    const TestPicture picture;
    // Decoded at four bytes a pixel, 30000 x 30000 would take 3.6 GB, so the size must be refused
    // from the header before memory is set aside.
    const std::string huge = PngHeaderClaiming(30000);
    http.Serve("/good.png", picture.png, "image/png");
    // Half the file is still recognised as a picture, which is why the expected error is "damaged"
    // and not "not an image".
    http.Serve("/cut.png", picture.png.substr(0, picture.png.size() / 2), "image/png");
    http.Serve("/huge.png", huge, "image/png");
    // One pixel too wide and one pixel high: the area is tiny, so this fails only if the sides are
    // checked separately.
    const std::string wide = Jpeg(WebClient::kImageMaxSide + 1, 1);
    http.Serve("/wide.jpg", wide, "image/jpeg");
    http.Serve("/text", "<html>not a picture</html>", "text/html");
    http.Serve("/missing.png", "", "image/png", 404);
    WebClient web;

    const ImageOutcome good = FetchImage(web, http.Url("/good.png"));
    // These two are ASSERTs because the lines below dereference the image.
    ASSERT_TRUE(good.result.ok) << good.result.error;
    ASSERT_TRUE(good.image);
    EXPECT_EQ(good.image->width, 3);
    EXPECT_EQ(good.image->height, 2);
    EXPECT_EQ(good.image->rgba, picture.rgba);

    const struct {
        const char* path;
        const char* error;
    } bad[] = {
        {"/cut.png", "damaged or cut short"},
        {"/huge.png", "30000x30000 pixels, more than 4096 on a side"},
        {"/wide.jpg", "4097x1 pixels, more than 4096 on a side"},
        {"/text", "not an image"},
        {"/missing.png", "status 404"},
    };
    for (const auto& b : bad) {
        const ImageOutcome out = FetchImage(web, http.Url(b.path));
        EXPECT_FALSE(out.result.ok) << b.path;
        EXPECT_FALSE(out.image) << b.path;
        EXPECT_NE(out.result.error.find(b.error), std::string::npos) << b.path << ": " << out.result.error;
    }
}

TEST_F(WebClientTest, RefusesAddressesThatAreNotPlainWebAddressesAtOnce) {
    const struct {
        // A std::string rather than a const char*, because one address has a zero byte inside. Its
        // explicit length of 20 covers 18 characters, the zero and the final b; without it the
        // string would end at the zero and look valid.
        std::string url;
        const char* error;
    } cases[] = {
        {"", "empty"},
        {"file:///etc/passwd", "only http and https"},
        {"ftp://127.0.0.1/x", "only http and https"},
        {"javascript:alert(1)", "only http and https"},
        {"gopher://127.0.0.1:70/", "only http and https"},
        {"127.0.0.1/doc", "only http and https"},
        {"http://", "no host"},
        {"https:///etc/passwd", "no host"},
        {"http://127.0.0.1/a b", "characters"},
        {"http://127.0.0.1/a\nHost: evil", "characters"},
        {std::string("http://127.0.0.1/a\0b", 20), "characters"},
        {"http://127.0.0.1/\"quoted\"", "characters"},
        {"http://127.0.0.1/" + std::string(9000, 'a'), "longer than"},
    };
    WebClient web;
    std::vector<std::string> asked;
    for (const auto& c : cases) {
        WebResult document;
        int documentCalls = 0;
        // A refused address returns id 0 and calls back before GetDocument returns: no frame is
        // run in this loop.
        EXPECT_EQ(web.GetDocument(c.url,
                                  [&](const WebResult& r) {
                                      document = r;
                                      ++documentCalls;
                                  }),
                  0);
        ASSERT_EQ(documentCalls, 1) << c.url;
        EXPECT_FALSE(document.ok);
        EXPECT_NE(document.error.find(c.error), std::string::npos) << c.url << ": " << document.error;

        int imageCalls = 0;
        EXPECT_EQ(web.GetImage(c.url,
                               [&](const WebResult& r, std::shared_ptr<const WebImage> image) {
                                   EXPECT_FALSE(r.ok);
                                   EXPECT_FALSE(image);
                                   ++imageCalls;
                               }),
                  0);
        EXPECT_EQ(imageCalls, 1) << c.url;
        // Entered twice, once for the document and once for the image, since refused addresses are
        // recorded as well.
        asked.insert(asked.end(), {c.url, c.url});
    }
    EXPECT_EQ(web.inFlight(), 0);
    EXPECT_EQ(web.requested(), asked);
    // Case and a user name do not make an address any less a web address.
    http.Serve("/doc", "ok", "text/plain");
    const WebResult upper = Fetch(web, "HTTP://guest@127.0.0.1:" + std::to_string(http.port()) + "/doc");
    EXPECT_TRUE(upper.ok) << upper.error;
    EXPECT_EQ(upper.body, "ok");
}

TEST_F(WebClientTest, ACancelledRequestIsNeverCalledBack) {
    http.Serve("/doc", "ok", "text/plain");
    RawServer silent([](int fd, const std::atomic<bool>& stop) { RawServer::Linger(fd, stop, 5000); });
    WebClient web;

    // Cancelled while in flight, by the caller.
    bool cancelledCalled = false;
    const int id = web.GetDocument(http.Url("/doc"), [&](const WebResult&) { cancelledCalled = true; });
    // A request that was really started has a positive id; 0 is what a refused one returns.
    ASSERT_GT(id, 0);
    web.Cancel(id);
    EXPECT_EQ(web.inFlight(), 0);

    // Cancelled by another request's callback: whichever of the two finishes first cancels the
    // other, whether that one is still in flight or finished in the same frame.
    int calls = 0;
    // Declared before the callbacks, which capture them by reference. `b` is still 0 when the
    // first lambda is made, but it is read when the callback runs in a later frame, after both ids
    // are set.
    int a = 0;
    int b = 0;
    a = web.GetDocument(http.Url("/doc"), [&](const WebResult&) {
        ++calls;
        web.Cancel(b);
    });
    b = web.GetDocument(http.Url("/doc"), [&](const WebResult&) {
        ++calls;
        web.Cancel(a);
    });
    Pump(web, [&] { return calls > 0; });
    // Keeps running frames for 0.2 s after the first callback, so that a wrongly delivered second
    // one would have time to show up in `calls`.
    Pump(
        web, [] { return false; }, 0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(cancelledCalled);
    EXPECT_EQ(web.inFlight(), 0);

    // Cancelling an unknown or finished id does nothing.
    web.Cancel(a);
    web.Cancel(12345);

    // A client destroyed with a request in flight calls nothing back and leaks nothing.
    bool lateCalled = false;
    {
        // The inner scope destroys this client while its request is still waiting on the silent
        // server. `lateCalled` lives outside it, so a callback made during destruction would be
        // seen.
        WebClient leaving;
        leaving.GetDocument(silent.Url("/x"), [&](const WebResult&) { lateCalled = true; });
        Pump(
            leaving, [] { return false; }, 0.1);
        EXPECT_EQ(leaving.inFlight(), 1);
    }
    EXPECT_FALSE(lateCalled);
}

// Both answers are tested because the machine's real state can match just one of them: ignoring
// the forced value would fail one line, with or without a network.
TEST(ReachabilityTest, ForcedAnswersWin) {
    EXPECT_FALSE(engine::Reachability(engine::Reachability::Force::Offline).IsReachable());
    EXPECT_TRUE(engine::Reachability(engine::Reachability::Force::Online).IsReachable());
}

} // namespace
