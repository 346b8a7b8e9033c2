// A tiny HTTP server on 127.0.0.1 for one test: one thread per connection, and it stops by
// itself after a while at the latest. With tls set it speaks TLS with the test-only
// certificate of tests/support/tls (issued to 127.0.0.1), which a client trusts through
// LocalServer::CaFile(). The handler answers each request through Send and Respond.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifndef DI7_SOURCE_DIR
#error "the tests are built with DI7_SOURCE_DIR"
#endif

struct Request {
  std::string method, path;
  std::string range, ifRange;  // header values, empty when absent
};

class LocalServer {
 public:
  using Handler = std::function<void(const Request&, int fd)>;

  explicit LocalServer(Handler handler, bool tls = false, int maxConnections = 256, int lifetimeSeconds = 120)
      : handler_(std::move(handler)), maxConnections_(maxConnections), lifetimeSeconds_(lifetimeSeconds) {
    // A TLS write to a client that has gone raises SIGPIPE, which would end the test.
    if (tls) std::signal(SIGPIPE, SIG_IGN);
    if (tls && !MakeTlsContext()) return;
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 16) != 0) {
      ::close(listen_);
      listen_ = -1;
      return;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }
  ~LocalServer() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    for (auto& t : workers_) t.join();
    if (listen_ >= 0) ::close(listen_);
    if (ctx_) SSL_CTX_free(ctx_);
  }
  bool Ok() const { return port_ != 0; }
  int Port() const { return port_; }
  // Whether the server is going away (a handler that trickles stops then).
  bool Stopping() const { return stop_; }
  std::string Url(const std::string& path) const {
    return std::string(ctx_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::vector<Request> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  // How many requests asked for the path.
  int Count(const std::string& path) {
    int n = 0;
    for (const Request& r : Requests()) n += r.path == path;
    return n;
  }

  static std::string CaFile() { return std::string(DI7_SOURCE_DIR) + "/tests/support/tls/loopback-cert.pem"; }

  // Sends bytes on the connection that the calling handler serves; false once the peer is gone.
  static bool Send(int fd, const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      long n;
      if (SSL* ssl = CurrentTls()) {
        n = SSL_write(ssl, bytes.data() + at, static_cast<int>(bytes.size() - at));
      } else {
        n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      }
      if (n <= 0) return false;
      at += static_cast<std::size_t>(n);
    }
    return true;
  }
  static void Respond(int fd, const Request& req, const std::string& status, const std::string& headers,
                      const std::string& body) {
    std::string head = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\nConnection: close\r\n" + headers + "\r\n";
    Send(fd, req.method == "HEAD" ? head : head + body);
  }

 private:
  static SSL*& CurrentTls() {
    thread_local SSL* ssl = nullptr;
    return ssl;
  }
  bool MakeTlsContext() {
    ctx_ = SSL_CTX_new(TLS_server_method());
    if (!ctx_) return false;
    const std::string key = std::string(DI7_SOURCE_DIR) + "/tests/support/tls/loopback-key.pem";
    if (SSL_CTX_use_certificate_file(ctx_, CaFile().c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx_, key.c_str(), SSL_FILETYPE_PEM) != 1) {
      SSL_CTX_free(ctx_);
      ctx_ = nullptr;
      return false;
    }
    return true;
  }
  void AcceptLoop() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(lifetimeSeconds_);
    int connections = 0;
    while (!stop_ && std::chrono::steady_clock::now() < deadline && connections < maxConnections_) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      ++connections;
      workers_.emplace_back([this, fd] { Serve(fd); });
    }
  }
  // Reads up to n bytes within two seconds; 0 at the end or on a failure.
  long Receive(int fd, SSL* ssl, char* buf, int n) {
    if (ssl && SSL_pending(ssl) > 0) return SSL_read(ssl, buf, n);
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return 0;
    return ssl ? SSL_read(ssl, buf, n) : ::recv(fd, buf, n, 0);
  }
  void Serve(int fd) {
    SSL* ssl = nullptr;
    if (ctx_) {
      ssl = SSL_new(ctx_);
      SSL_set_fd(ssl, fd);
      if (SSL_accept(ssl) != 1) {
        // A client that does not trust the certificate gives up here.
        SSL_free(ssl);
        ::close(fd);
        ERR_clear_error();
        return;
      }
    }
    CurrentTls() = ssl;
    std::string in;
    char buf[4096];
    while (in.find("\r\n\r\n") == std::string::npos && in.size() < 65536) {
      long n = Receive(fd, ssl, buf, sizeof buf);
      if (n <= 0) break;
      in.append(buf, static_cast<std::size_t>(n));
    }
    Request req;
    std::size_t sp1 = in.find(' '), sp2 = in.find(' ', sp1 + 1);
    if (sp1 != std::string::npos && sp2 != std::string::npos) {
      req.method = in.substr(0, sp1);
      req.path = in.substr(sp1 + 1, sp2 - sp1 - 1);
    }
    auto header = [&](const std::string& name) {
      std::size_t p = in.find("\r\n" + name + ": ");
      if (p == std::string::npos) return std::string();
      p += name.size() + 4;
      return in.substr(p, in.find("\r\n", p) - p);
    };
    req.range = header("Range");
    req.ifRange = header("If-Range");
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(req);
    }
    handler_(req, fd);
    if (ssl) {
      SSL_shutdown(ssl);
      SSL_free(ssl);
      CurrentTls() = nullptr;
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }

  Handler handler_;
  int maxConnections_;
  int lifetimeSeconds_;
  SSL_CTX* ctx_ = nullptr;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::vector<Request> requests_;
};
