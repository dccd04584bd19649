#include "HttpServer.h"

// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <charconv>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "RequestLog.h"

namespace scoresrv {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using Parser = http::request_parser<http::string_body>;

const char* StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
  }
}

void SetLimits(Parser& parser, const HttpOptions& options) {
  parser.header_limit(static_cast<std::uint32_t>(options.maxHead));
  // Counted as the body streams in, chunked or not; a declared Content-Length past it is
  // refused with the head, before any of the body is read.
  parser.body_limit(options.maxBody);
}

// The refusal for a parse error, 0 for a connection that simply went away or timed out.
int RefusalFor(const beast::error_code& ec) {
  if (ec == http::error::body_limit) return 413;
  if (ec == http::error::header_limit) return 431;
  if (ec.category() == make_error_code(http::error::bad_method).category() && ec != http::error::end_of_stream &&
      ec != http::error::partial_message)
    return 400;
  return 0;
}

std::string_view SV(beast::string_view s) { return {s.data(), s.size()}; }

std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }

}  // namespace

class Session;

struct HttpServer::Impl {
  Impl(HttpOptions o, Handler h) : options(std::move(o)), handler(std::move(h)), acceptor(ioc) {}

  void Accept();
  void Release(Session* session, const std::string& address);

  HttpOptions options;
  Handler handler;
  net::io_context ioc;
  tcp::acceptor acceptor;
  std::optional<net::steady_timer> backoff;
  std::atomic<bool> stopping{false};

  std::mutex mutex;  // guards what follows
  size_t open = 0;
  std::unordered_map<std::string, size_t> perAddress;
  std::unordered_map<Session*, std::weak_ptr<Session>> sessions;
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  enum class State { waiting, head, body, handling, writing };

  Session(HttpServer::Impl& server, tcp::socket socket, std::string address)
      : server(server),
        stream(std::move(socket)),
        address(std::move(address)),
        buffer(server.options.maxHead + server.options.maxBody + 4096) {}
  ~Session() { server.Release(this, address); }

  void Start() { NextRequest(true); }

  // On the session's strand: a connection with no request in hand goes now.
  void CloseIfIdle() {
    if (state == State::waiting || state == State::head || state == State::body) stream.cancel();
  }

  auto executor() { return stream.get_executor(); }

 private:
  void NextRequest(bool first) {
    if (server.stopping) return Close();
    state = State::waiting;
    parser.emplace();
    SetLimits(*parser, server.options);
    // A request already in the buffer (pipelined), or the first one: read its head at once.
    if (first || buffer.size() > 0) return ReadHead();
    stream.expires_after(server.options.keepAlive);
    stream.async_read_some(buffer.prepare(1024), [self = shared_from_this()](beast::error_code ec, size_t n) {
      if (ec) return self->Close();
      self->buffer.commit(n);
      self->ReadHead();
    });
  }

  void ReadHead() {
    state = State::head;
    stream.expires_after(server.options.headTimeout);
    http::async_read_header(stream, buffer, *parser,
                            [self = shared_from_this()](beast::error_code ec, size_t) { self->OnHead(ec); });
  }

  void OnHead(beast::error_code ec) {
    started = Clock::now();
    if (ec) return Fail(ec);
    auto& req = parser->get();
    method = std::string(SV(req.method_string()));
    path = std::string(PathOf(SV(req.target())));
    if (SV(req[http::field::expect]) == "100-continue" && !parser->is_done()) {
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      stream.expires_after(server.options.writeTimeout);
      return net::async_write(stream, net::buffer(kContinue.data(), kContinue.size()),
                              [self = shared_from_this()](beast::error_code ec, size_t) {
                                if (ec) return self->Close();
                                self->ReadBody();
                              });
    }
    ReadBody();
  }

  void ReadBody() {
    state = State::body;
    stream.expires_after(server.options.bodyTimeout);
    http::async_read(stream, buffer, *parser, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) return self->Fail(ec);
      self->Handle();
    });
  }

  void Fail(const beast::error_code& ec) {
    int status = RefusalFor(ec);
    if (status == 0) return Close();
    if (method.empty()) method.assign(1, '-');
    keepAlive = false;
    Write({status, status == 413   ? "Error: body too large"
                   : status == 431 ? "Error: request head too large"
                                   : "Error: malformed request"});
  }

  void Handle() {
    state = State::handling;
    stream.expires_never();
    auto& req = parser->get();
    keepAlive = req.keep_alive() && server.options.keepAlive.count() > 0;
    Request request{SV(req.method_string()), PathOf(SV(req.target())), SV(req[http::field::content_type]), req.body()};
    // The reply may come from the store's thread; it is written on this connection's strand,
    // and the work guard keeps the threads serving until it is.
    auto work = std::make_shared<net::executor_work_guard<net::io_context::executor_type>>(server.ioc.get_executor());
    server.handler(request, [self = shared_from_this(), work](Reply reply) {
      net::dispatch(self->executor(),
                    [self, work, reply = std::move(reply)]() mutable { self->Write(std::move(reply)); });
    });
  }

  void Write(Reply reply) {
    state = State::writing;
    LogRequest(address, method, path, reply.status, reply.body, Clock::now() - started);
    if (server.stopping) keepAlive = false;
    out.clear();
    out.append("HTTP/1.1 ").append(std::to_string(reply.status)).append(" ");
    out.append(StatusText(reply.status));
    out.append("\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: ");
    out.append(std::to_string(reply.body.size()));
    if (reply.status == 405) out.append("\r\nAllow: POST");
    out.append(keepAlive ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n");
    out.append(reply.body);
    stream.expires_after(server.options.writeTimeout);
    net::async_write(stream, net::buffer(out), [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) return self->Close();
      if (!self->keepAlive) return self->Linger();
      self->method.clear();
      self->path.clear();
      self->NextRequest(false);
    });
  }

  void Close() {
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream.close();
  }

  // After the last reply: say we are done sending, then read and drop what the client still
  // sends (a refused body, say) for a moment before closing. Closing with unread data would
  // reset the connection, and the client could lose the reply that says why.
  void Linger() {
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    buffer.clear();
    stream.expires_after(std::chrono::seconds(1));
    Drain(0);
  }

  void Drain(size_t dropped) {
    if (dropped > (256u << 10)) return stream.close();
    stream.async_read_some(buffer.prepare(4096), [self = shared_from_this(), dropped](beast::error_code ec, size_t n) {
      if (ec) return self->stream.close();  // the client's end, or time up
      self->Drain(dropped + n);
    });
  }

  HttpServer::Impl& server;
  beast::tcp_stream stream;
  std::string address;
  beast::flat_buffer buffer;  // bounded: a head and a body at their limits, and a little more
  std::optional<Parser> parser;
  State state = State::waiting;
  bool keepAlive = false;
  Clock::time_point started;
  std::string method, path, out;
};

void HttpServer::Impl::Accept() {
  acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
    if (stopping || !acceptor.is_open()) return;
    if (ec) {
      // Out of descriptors, say: wait a little rather than spin.
      backoff.emplace(ioc, std::chrono::milliseconds(20));
      backoff->async_wait([this](beast::error_code) { Accept(); });
      return;
    }
    beast::error_code aec;
    std::string address = socket.remote_endpoint(aec).address().to_string();
    std::shared_ptr<Session> session;
    {
      std::lock_guard lock(mutex);
      size_t& mine = perAddress[address];
      if (!aec && open < options.maxConnections && mine < options.maxPerAddress) {
        ++open;
        ++mine;
        socket.set_option(tcp::no_delay(true), aec);
        session = std::make_shared<Session>(*this, std::move(socket), address);
        sessions.emplace(session.get(), session);
      } else if (mine == 0) {
        perAddress.erase(address);
      }
    }
    // Over a cap: closed at once (the socket goes out of scope), costing nothing more.
    if (session) session->Start();
    Accept();
  });
}

void HttpServer::Impl::Release(Session* session, const std::string& address) {
  std::lock_guard lock(mutex);
  --open;
  sessions.erase(session);
  auto it = perAddress.find(address);
  if (it != perAddress.end() && --it->second == 0) perAddress.erase(it);
}

HttpServer::HttpServer(HttpOptions options, Handler handler)
    : impl(std::make_unique<Impl>(std::move(options), std::move(handler))) {}

HttpServer::~HttpServer() = default;

bool HttpServer::Listen(std::string& error) {
  beast::error_code ec;
  auto address = net::ip::make_address(impl->options.host, ec);
  if (ec) {
    error = "bad address " + impl->options.host;
    return false;
  }
  tcp::endpoint endpoint(address, static_cast<unsigned short>(impl->options.port));
  auto& a = impl->acceptor;
  a.open(endpoint.protocol(), ec);
  if (!ec) a.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) a.bind(endpoint, ec);
  // A burst of connecting players must not see dropped SYNs.
  if (!ec) a.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  return true;
}

int HttpServer::port() const {
  beast::error_code ec;
  return impl->acceptor.local_endpoint(ec).port();
}

void HttpServer::Run() {
  impl->Accept();
  std::vector<std::thread> more;
  for (int i = 1; i < impl->options.threads; ++i) more.emplace_back([this] { impl->ioc.run(); });
  impl->ioc.run();
  for (auto& t : more) t.join();
}

void HttpServer::Stop() {
  impl->stopping = true;
  net::post(impl->ioc, [impl = impl.get()] {
    beast::error_code ignored;
    impl->acceptor.close(ignored);
    if (impl->backoff) impl->backoff->cancel();
    std::vector<std::shared_ptr<Session>> open;
    {
      std::lock_guard lock(impl->mutex);
      for (auto& [raw, weak] : impl->sessions)
        if (auto s = weak.lock()) open.push_back(std::move(s));
    }
    for (auto& s : open) net::post(s->executor(), [s] { s->CloseIfIdle(); });
  });
}

bool ParseRequest(std::string_view bytes, const HttpOptions& options, std::string& method, std::string& path,
                  std::string& contentType, std::string& body, int& status) {
  Parser parser;
  SetLimits(parser, options);
  parser.eager(true);
  beast::error_code ec;
  size_t used = 0;
  while (used < bytes.size() && !parser.is_done()) {
    size_t n = parser.put(net::buffer(bytes.data() + used, bytes.size() - used), ec);
    if (ec == http::error::need_more) break;
    if (ec) {
      status = RefusalFor(ec);
      return false;
    }
    if (n == 0) break;
    used += n;
  }
  if (!parser.is_done()) {
    status = 0;
    return false;
  }
  auto& req = parser.get();
  method = std::string(SV(req.method_string()));
  path = std::string(PathOf(SV(req.target())));
  contentType = std::string(SV(req[http::field::content_type]));
  body = req.body();
  status = 200;
  return true;
}

}  // namespace scoresrv
