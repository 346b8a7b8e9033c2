// A tiny HTTP server for tests: listens on 127.0.0.1 only, on a port the system picks, and
// answers every GET with the same page. It stops when destroyed, and by itself after a minute.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// The constructor sets up the socket and starts a worker thread, which handles one connection at a
// time until the stop flag or the deadline ends its loop. If a socket step fails, the port stays 0
// and no thread starts, so a test can check Port() before it uses Url().
class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(std::string body) : m_body(std::move(body)) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_fd < 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port. getsockname() then writes the real one into addr, in
    // network byte order.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_fd, 8) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      ::close(m_fd);
      m_fd = -1;
      return;
    }
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { Serve(); });
  }
  ~LoopbackHttpServer() {
    // The order matters: the flag ends the loop, the join waits for it, and the socket is closed
    // last because Serve() polls it until it returns.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_fd >= 0) ::close(m_fd);
  }
  int Port() const { return m_port; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
  int Requests() const { return m_requests; }

 private:
  void Serve() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!m_stop && std::chrono::steady_clock::now() < end) {
      pollfd p{m_fd, POLLIN, 0};
      // The 50 ms timeout brings the loop back to m_stop and the deadline even when nobody
      // connects, so the destructor waits briefly.
      if (::poll(&p, 1, 50) <= 0) continue;
      int c = ::accept(m_fd, nullptr, nullptr);
      if (c < 0) continue;
      std::string request;
      char buf[2048];
      // A request can arrive in pieces, so reading goes on until the blank line that ends the
      // headers, a full 64 KB, or a second of silence.
      while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd q{c, POLLIN, 0};
        if (::poll(&q, 1, 1000) <= 0) break;
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      ++m_requests;
      bool favicon = request.find("GET /favicon") == 0;
      std::string status = favicon ? "404 Not Found" : "200 OK";
      std::string body = favicon ? std::string() : m_body;
      std::string reply = "HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=windows-1255\r\n" +
                          "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
      std::size_t sent = 0;
      // send() may accept part of the reply, so the rest is offered again from where it stopped.
      while (sent < reply.size()) {
        // MSG_NOSIGNAL turns a connection closed by the client into an error here; SIGPIPE would
        // end the test process.
        ssize_t n = ::send(c, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      ::close(c);
    }
  }

  std::string m_body;
  int m_fd = -1;
  int m_port = 0;
  // Atomic, like the counter below, because the test's thread and the worker both use it.
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_requests{0};
  std::thread m_thread;
};
