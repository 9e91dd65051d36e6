#pragma once
// Local web servers for tests: plain http or TLS on 127.0.0.1 with a certificate authority made
// at test time by the openssl command line. The library's build options (TLS among them) come
// with its pkg-config flags, linked into the test program.
//
//   LocalWebServer server;
//   server.http.Get("/hi", [](const httplib::Request&, httplib::Response& res) {
//     res.set_content("hello", "text/plain");
//   });
//   server.Start();
//   WebClient::Get(server.Url("/hi"), LocalWebServer::PlainOptions());
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/WebClient.h"

namespace testing_support {

// A test certificate authority and a server certificate it signed for 127.0.0.1, made once per
// test program in a temporary folder.
struct TestCertificates {
  std::filesystem::path folder;
  std::string caFile, certFile, keyFile;
  bool made = false;

  static const TestCertificates& Get() {
    static TestCertificates certs = Make();
    return certs;
  }

 private:
  static bool Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  static TestCertificates Make() {
    TestCertificates c;
    c.folder = std::filesystem::temp_directory_path() / ("web-test-ca-" + std::to_string(getpid()));
    std::filesystem::create_directories(c.folder);
    auto at = [&](const char* name) { return (c.folder / name).string(); };
    c.caFile = at("ca.pem");
    c.certFile = at("server.pem");
    c.keyFile = at("server.key");
    std::string ext = at("ext.cnf");
    if (FILE* f = std::fopen(ext.c_str(), "w")) {
      std::fputs("subjectAltName=IP:127.0.0.1\n", f);
      std::fclose(f);
    }
    const std::string ec = "ec", curve = "ec_paramgen_curve:prime256v1";
    c.made =
        Run({"openssl", "req", "-x509", "-newkey", ec, "-pkeyopt", curve, "-nodes", "-keyout",
             at("ca.key"), "-out", c.caFile, "-days", "2", "-subj", "/CN=Test Authority"}) &&
        Run({"openssl", "req", "-newkey", ec, "-pkeyopt", curve, "-nodes", "-keyout", c.keyFile,
             "-out", at("server.csr"), "-subj", "/CN=127.0.0.1"}) &&
        Run({"openssl", "x509", "-req", "-in", at("server.csr"), "-CA", c.caFile, "-CAkey",
             at("ca.key"), "-CAcreateserial", "-out", c.certFile, "-days", "2", "-extfile", ext});
    return c;
  }

 public:
  ~TestCertificates() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

class LocalWebServer {
 public:
  // A plain server, or a TLS one with the test certificate.
  explicit LocalWebServer(bool tls = false)
      : tls_(tls),
        server_(tls ? std::unique_ptr<httplib::Server>(std::make_unique<httplib::SSLServer>(
                          TestCertificates::Get().certFile.c_str(),
                          TestCertificates::Get().keyFile.c_str()))
                    : std::make_unique<httplib::Server>()),
        http(*server_) {}
  ~LocalWebServer() { Stop(); }

  // Binds a free port on 127.0.0.1 and serves on a thread of its own.
  void Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Stop() {
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
  }

  int port() const { return port_; }
  std::string Url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
  }

  // Options for a plain server: http allowed, short timeouts so a failing test fails fast.
  static engine::WebRequestOptions PlainOptions() {
    engine::WebRequestOptions o;
    o.allowPlainHttp = true;
    o.connectTimeoutMs = 2000;
    o.totalTimeoutMs = 5000;
    return o;
  }
  // Options for the TLS server: trusts the test authority.
  static engine::WebRequestOptions TlsOptions() {
    engine::WebRequestOptions o = PlainOptions();
    o.allowPlainHttp = false;
    o.caFile = TestCertificates::Get().caFile;
    return o;
  }

  // A port on 127.0.0.1 that nothing listens on.
  static int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);  // bound, never listened on, and let go
    return ntohs(address.sin_port);
  }

 private:
  bool tls_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;

 public:
  httplib::Server& http;  // add handlers before Start
};

// Pumps the main loop's deliveries until the request is done (or 10 s pass).
inline bool WaitForRequest(const engine::WebRequest& request) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!request.done() && std::chrono::steady_clock::now() < until) {
    engine::WebClient::RunCompletions();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return request.done();
}

}  // namespace testing_support
