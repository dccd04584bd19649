#pragma once
// Runs the real quorvane-server and talks raw HTTP to it.
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace servertest {

struct HttpReply {
  int status = 0;                              // 0: no reply (connection failed or closed early)
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
};

// A fresh temporary folder, removed with its files at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::string File(const std::string& name) const { return path + "/" + name; }

 private:
  std::string path;
};

class ServerProcess {
 public:
  ~ServerProcess();
  // Starts the server with --port 0 and the given flags; waits for "listening on".
  bool Start(const std::vector<std::string>& flags);
  // SIGTERM and wait; returns the exit status, or -1.
  int Stop();
  // SIGKILL and reap.
  void Kill();
  int port() const { return listenPort; }
  pid_t pid() const { return child; }

 private:
  pid_t child = -1;
  int listenPort = 0;
};

// A loopback connection to the server, from the source address `from` (127.x.y.z) if given.
int Connect(int port, const char* from = nullptr);
// Sends one request on an open connection and reads one reply: up to its Content-Length, or
// until the server closes.
HttpReply Exchange(int fd, const std::string& raw, int timeoutMs);
// Sends `raw` as is on a new connection and reads the reply.
HttpReply SendRaw(int port, const std::string& raw, int timeoutMs = 5000, const char* from = nullptr);
// Sends each request on one kept-alive connection, the next once the previous is answered.
std::vector<HttpReply> SendInTurn(int port, const std::vector<std::string>& requests);
// A form POST as the game sends it, with Connection: close.
HttpReply PostForm(int port, const std::string& path, const std::string& body,
                   const std::string& contentType = "application/x-www-form-urlencoded");
// Percent-encodes a field value the way a form does.
std::string Encode(const std::string& value);
// "a=1&b=2" from pairs, values encoded.
std::string FormBody(const std::vector<std::pair<std::string, std::string>>& fields);

// Splits a list reply into rows of fields, as the game does (empty rows skipped).
std::vector<std::vector<std::string>> Rows(const std::string& body);

}  // namespace servertest
