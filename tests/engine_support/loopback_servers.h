#pragma once

// Servers of a test's own on loopback, for what talks to the web: a well-behaved one
// (cpp-httplib) and a raw socket one that misbehaves as no library would let a server misbehave,
// and the pictures they serve. A suite that includes this links cpp-httplib.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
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

namespace testing_support {

/// A loopback HTTP server on a free port, listening on a thread of its own until destroyed.
class HttpServer {
public:
    HttpServer() {
        // One request per connection: a kept-alive connection would hold a worker (and so the
        // server's shutdown) until its idle time-out.
        server.set_keep_alive_max_count(1);
    }
    ~HttpServer() {
        stopping = true;
        server.stop();
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    void Start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server.listen_after_bind(); });
        // stop() before the loop runs would be lost, and the join would hang.
        while (!server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    /// Answers GET `path` with `body` and `status`.
    void Serve(const std::string& path, std::string body, const std::string& type = "text/plain",
               int status = 200) {
        server.Get(path,
                   [body = std::move(body), type, status](const httplib::Request&, httplib::Response& res) {
                       res.status = status;
                       res.set_content(body, type);
                   });
    }

    httplib::Server server;
    std::atomic<bool> stopping{false};

private:
    int port_ = 0;
    std::thread thread_;
};

/// A loopback TCP server that hands each connection, one at a time, to `serve`; it ends each one
/// when `serve` returns or the server is destroyed.
class RawServer {
public:
    using Serve = std::function<void(int fd, const std::atomic<bool>& stop)>;

    explicit RawServer(Serve serve) : serve_(std::move(serve)) {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (bind(listen_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listen_, 8) != 0 ||
            getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            ADD_FAILURE() << "raw server could not listen: " << std::strerror(errno);
            return;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~RawServer() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        close(listen_);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    /// Waits up to `ms` for the peer; false once it has closed the connection or the server stops.
    static bool Linger(int fd, const std::atomic<bool>& stop, int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stop && std::chrono::steady_clock::now() < until) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 10) > 0) {
                char buffer[4096];
                if (recv(fd, buffer, sizeof(buffer), 0) <= 0) {
                    return false;
                }
            }
        }
        return !stop;
    }
    /// Reads the request's head (the client sends no body).
    static void ReadRequest(int fd) {
        std::string head;
        char buffer[1024];
        while (head.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) {
                return;
            }
            const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                return;
            }
            head.append(buffer, static_cast<std::size_t>(n));
        }
    }
    static bool Send(int fd, const std::string& bytes) {
        return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

private:
    void Run() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0) {
                continue;
            }
            const int fd = accept(listen_, nullptr, nullptr);
            if (fd < 0) {
                continue;
            }
            serve_(fd, stop_);
            close(fd);
        }
    }

    Serve serve_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

/// A 3x2 picture of distinct pixels, as PNG bytes.
struct TestPicture {
    std::vector<std::uint8_t> rgba;
    std::string png;
    TestPicture() {
        for (int i = 0; i < 6; ++i) {
            const auto v = static_cast<std::uint8_t>(40 * i);
            rgba.insert(rgba.end(), {v, static_cast<std::uint8_t>(255 - v), 7, 255});
        }
        stbi_write_png_to_func(AppendTo, &png, 3, 2, 4, rgba.data(), 3 * 4);
    }
    static void AppendTo(void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    }
};

/// A grey JPEG of `width` x `height` pixels.
inline std::string Jpeg(int width, int height) {
    const std::vector<std::uint8_t> grey(static_cast<std::size_t>(width * height), 128);
    std::string jpeg;
    stbi_write_jpg_to_func(TestPicture::AppendTo, &jpeg, width, height, 1, grey.data(), 90);
    return jpeg;
}

/// The start of a PNG whose header claims `side` x `side` pixels, and nothing after it.
inline std::string PngHeaderClaiming(std::uint32_t side) {
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    auto put32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<char>((v >> shift) & 0xff));
        }
    };
    put32(13);
    bytes += "IHDR";
    put32(side);
    put32(side);
    bytes += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, no interlace
    put32(0);                                        // the checksum, which the decoder skips
    return bytes;
}

} // namespace testing_support
