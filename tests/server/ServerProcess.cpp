#include "ServerProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "../Scratch.h"

namespace servertest {

TempDir::TempDir() {
  std::string tmpl = (qvtest::ScratchRoot() / "qvserver-XXXXXX").string();
  char* made = mkdtemp(tmpl.data());
  path = made ? made : tmpl;
}

TempDir::~TempDir() {
  // The error_code overload reports a failed removal here instead of throwing from a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

ServerProcess::~ServerProcess() {
  if (child > 0) Kill();
}

bool ServerProcess::Start(const std::vector<std::string>& flags) {
  int out[2];
  if (pipe(out) != 0) return false;
  // QV_SERVER_TEST_BIN runs the suite against another build of the server (an older one, say).
  const char* bin = std::getenv("QV_SERVER_TEST_BIN");
  // An empty variable counts as unset. Port 0 lets the kernel pick a free port, so servers running
  // side by side don't collide.
  std::vector<std::string> args{bin && *bin ? bin : QUORVANE_SERVER_BIN, "--port", "0"};
  args.insert(args.end(), flags.begin(), flags.end());
  child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    // The request log is noise in test output unless asked for.
    if (!std::getenv("QV_SERVER_TEST_LOG")) {
      int devnull = ::open("/dev/null", O_WRONLY);
      if (devnull >= 0) dup2(devnull, STDERR_FILENO);
    }
    // These pointers reach into the strings of args, which must stay unchanged until execv; the
    // list ends with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv failed. _exit skips the exit handlers and stdio buffers copied from
    // the test process; the parent then sees end of file and Start() returns false.
    _exit(127);
  }
  // While the parent held this write end, read() could not report end of file after the child
  // died.
  close(out[1]);
  if (child < 0) {
    close(out[0]);
    return false;
  }
  // Read the first line: "listening on HOST:PORT".
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    // Waiting in slices of 100 ms lets the loop recheck its 10 s deadline when the server stays
    // silent.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  size_t colon = line.rfind(':');
  if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
    Kill();
    return false;
  }
  listenPort = std::atoi(line.c_str() + colon + 1);
  return listenPort > 0;
}

int ServerProcess::Stop() {
  if (child <= 0) return -1;
  kill(child, SIGTERM);
  int status = 0;
  pid_t done = 0;
  // Polls up to 1000 times, 10 ms apart, so a server has about 10 s to shut down before it is
  // killed and -1 returned.
  for (int i = 0; i < 1000 && done == 0; ++i) {
    done = waitpid(child, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (done == 0) {
    Kill();
    return -1;
  }
  // Once reaped, the pid may be given to another process, so it must not be signalled again.
  child = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ServerProcess::Kill() {
  if (child <= 0) return;
  kill(child, SIGKILL);
  int status;
  // Blocks until the child is reaped; without this it would remain a zombie.
  waitpid(child, &status, 0);
  child = -1;
}

int Connect(int port, const char* from) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  if (from) {
    sockaddr_in src{};
    // The source port stays 0, so the kernel chooses one and only the address is fixed.
    src.sin_family = AF_INET;
    inet_pton(AF_INET, from, &src.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0) {
      close(fd);
      return -1;
    }
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  int one = 1;
  // Turns off Nagle's algorithm, so small pieces go out without waiting for earlier ones to be
  // acknowledged.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

namespace {

std::string Lower(std::string s) {
  // tolower is undefined for negative values other than EOF, which a plain char above 127 can be.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

HttpReply Exchange(int fd, const std::string& raw, int timeoutMs) {
  HttpReply reply;
  size_t sent = 0;
  while (sent < raw.size()) {
    ssize_t n = send(fd, raw.data() + sent, raw.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may refuse early; still read what it said
    sent += static_cast<size_t>(n);
  }
  std::string in;
  size_t head = std::string::npos, need = std::string::npos;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (in.size() < need) {
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, left) <= 0) break;
    char buf[4096];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    in.append(buf, static_cast<size_t>(n));
    if (head == std::string::npos && (head = in.find("\r\n\r\n")) != std::string::npos) {
      std::string lower = Lower(in.substr(0, head));
      size_t cl = lower.find("content-length:");
      if (cl != std::string::npos) need = head + 4 + std::strtoul(lower.c_str() + cl + 15, nullptr, 10);
    }
  }
  if (head == std::string::npos || in.rfind("HTTP/1.1 ", 0) != 0) return reply;
  reply.status = std::atoi(in.c_str() + 9);
  size_t pos = in.find("\r\n") + 2;
  while (pos < head) {
    size_t end = in.find("\r\n", pos);
    std::string line = in.substr(pos, end - pos);
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
      size_t v = line.find_first_not_of(' ', colon + 1);
      reply.headers[Lower(line.substr(0, colon))] = v == std::string::npos ? "" : line.substr(v);
    }
    pos = end + 2;
  }
  reply.body = in.substr(head + 4, need == std::string::npos ? std::string::npos : need - head - 4);
  return reply;
}

HttpReply SendRaw(int port, const std::string& raw, int timeoutMs, const char* from) {
  int fd = Connect(port, from);
  if (fd < 0) return {};
  HttpReply reply = Exchange(fd, raw, timeoutMs);
  close(fd);
  return reply;
}

std::vector<HttpReply> SendInTurn(int port, const std::vector<std::string>& requests) {
  std::vector<HttpReply> replies;
  int fd = Connect(port);
  // A failed connection yields an empty reply per request, so replies and requests keep matching
  // indexes.
  for (const auto& r : requests) replies.push_back(fd < 0 ? HttpReply{} : Exchange(fd, r, 5000));
  if (fd >= 0) close(fd);
  return replies;
}

HttpReply PostForm(int port, const std::string& path, const std::string& body, const std::string& contentType) {
  std::string raw = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (!contentType.empty()) raw += "Content-Type: " + contentType + "\r\n";
  raw += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  return SendRaw(port, raw);
}

std::string Encode(const std::string& value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so bytes from 0x80 up index the hex table correctly: 0xFF becomes %FF, and ';'
  // (0x3B) becomes %3B.
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::string FormBody(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body.push_back('&');
    body += Encode(name) + "=" + Encode(value);
  }
  return body;
}

std::vector<std::vector<std::string>> Rows(const std::string& body) {
  std::vector<std::vector<std::string>> rows;
  if (body == "null") return rows;
  size_t pos = 0;
  // A final newline leaves pos equal to the size; that pass finds an empty row, skips it and ends
  // the loop.
  while (pos <= body.size()) {
    size_t end = body.find('\n', pos);
    if (end == std::string::npos) end = body.size();
    std::string row = body.substr(pos, end - pos);
    pos = end + 1;
    if (row.empty()) continue;
    std::vector<std::string> fields;
    size_t f = 0;
    while (true) {
      size_t semi = row.find(';', f);
      // Empty fields are kept, so "a;;b" gives three fields and a trailing ';' adds an empty one.
      fields.push_back(row.substr(f, semi == std::string::npos ? std::string::npos : semi - f));
      if (semi == std::string::npos) break;
      f = semi + 1;
    }
    rows.push_back(std::move(fields));
  }
  return rows;
}

}  // namespace servertest
