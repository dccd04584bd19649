#include "HttpServer.h"

// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include <sys/socket.h>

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
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 304: return "Not Modified";
    case 403: return "Forbidden";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
  }
}

// Must be applied to each fresh parser before it sees any bytes. ParseRequest uses it too, so both
// paths enforce the same sizes.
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

// What a connection counts for against its address's cap: idle (between requests, or before
// the first byte), slow (a request on its way in), or nothing (being answered, or closing).
enum class Slot { none, idle, slow };

struct HttpServer::Impl {
  Impl(HttpOptions o, Handler h) : options(std::move(o)), handler(std::move(h)), acceptor(ioc) {}

  struct Peer {
    size_t open = 0;
    // By the time each entered its slot: the oldest first.
    std::set<std::pair<uint64_t, Session*>> idle, slow;
  };

  void Accept();
  void Release(Session* session);
  void Mark(Session* session, Slot slot);

  HttpOptions options;
  Handler handler;
  net::io_context ioc;
  tcp::acceptor acceptor;
  std::optional<net::steady_timer> backoff;
  std::atomic<bool> stopping{false};

  std::mutex mutex;  // guards what follows, and each session's slot fields
  size_t open = 0;
  uint64_t slotSeq = 0;
  std::unordered_map<std::string, Peer> peers;  // elements stay put as it grows
  // Weak pointers, so this list does not keep a connection alive; Stop uses it to reach the open
  // ones. The raw key lets Release remove the entry from the destructor, when the weak pointer has
  // already expired.
  std::unordered_map<Session*, std::weak_ptr<Session>> sessions;
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  // Tells CloseIfIdle what may be interrupted: the first three states have no complete request
  // yet. Lingering after the last reply still counts as writing.
  enum class State { waiting, head, body, handling, writing };

  Session(HttpServer::Impl& server, tcp::socket socket, std::string address, HttpServer::Impl::Peer* peer)
      : address(std::move(address)),
        peer(peer),
        server(server),
        stream(std::move(socket)),
        buffer(server.options.maxHead + server.options.maxBody + 4096),
        deadline(stream.get_executor()) {}
  ~Session() { server.Release(this); }

  void Start() { NextRequest(true); }

  // On the session's strand: a connection with no request in hand goes now (a stop, or its
  // address needs the room).
  void CloseIfIdle() {
    if (state != State::waiting && state != State::head && state != State::body) return;
    // A read that just completed is not cancelled: its handler, queued behind this one, sees
    // the flag instead.
    closing = true;
    stream.cancel();
  }

  auto executor() { return stream.get_executor(); }

  const std::string address;
  // Guarded by the server's mutex.
  HttpServer::Impl::Peer* peer;  // null once no longer counted (evicted)
  Slot slot = Slot::none;
  uint64_t slotSeq = 0;

 private:
  void NextRequest(bool first) {
    if (server.stopping) return Close();
    state = State::waiting;
    server.Mark(this, Slot::idle);
    parser.emplace();
    SetLimits(*parser, server.options);
    // A request already in the buffer (pipelined): read its head at once.
    if (buffer.size() > 0) return ReadHead();
    // A new connection may wait as long as a head may take; a kept-alive one, keep-alive.
    stream.expires_after(first ? server.options.headTimeout : server.options.keepAlive);
    stream.async_read_some(buffer.prepare(1024), [self = shared_from_this()](beast::error_code ec, size_t n) {
      if (ec || self->closing) return self->Close();
      self->buffer.commit(n);
      self->ReadHead();
    });
  }

  void ReadHead() {
    if (closing) return Close();
    state = State::head;
    server.Mark(this, Slot::slow);
    stream.expires_after(server.options.headTimeout);
    http::async_read_header(stream, buffer, *parser,
                            [self = shared_from_this()](beast::error_code ec, size_t) { self->OnHead(ec); });
  }

  void OnHead(beast::error_code ec) {
    started = Clock::now();
    if (closing) return Close();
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
    if (closing) return Close();
    state = State::body;
    stream.expires_after(server.options.bodyTimeout);
    http::async_read(stream, buffer, *parser, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (self->closing) return self->Close();
      if (ec) return self->Fail(ec);
      self->Handle();
    });
  }

  void Fail(const beast::error_code& ec) {
    int status = RefusalFor(ec);
    if (status == 0) return Close();
    server.Mark(this, Slot::none);
    if (method.empty()) method.assign(1, '-');
    keepAlive = false;
    Write({status, status == 413   ? "Error: body too large"
                   : status == 431 ? "Error: request head too large"
                                   : "Error: malformed request"});
  }

  void Handle() {
    state = State::handling;
    server.Mark(this, Slot::none);
    stream.expires_never();
    auto& req = parser->get();
    keepAlive = req.keep_alive() && server.options.keepAlive.count() > 0;
    auto abandoned = std::make_shared<std::atomic<bool>>(false);
    this->abandoned = abandoned;
    uint64_t id = ++requestId;
    // The store may stall (a paused database): the client hears 503 at the deadline, and the
    // work nobody waits for any more is dropped.
    deadline.expires_after(server.options.handleTimeout);
    deadline.async_wait([self = shared_from_this(), id](beast::error_code ec) {
      if (ec || !self->Handling(id)) return;
      self->abandoned->store(true);
      self->keepAlive = false;
      self->Write({503, "Error: timed out"});
    });
    WatchClient(id);
    Request request;
    request.method = SV(req.method_string());
    request.path = PathOf(SV(req.target()));
    request.contentType = SV(req[http::field::content_type]);
    request.body = req.body();
    request.abandoned = abandoned;
    request.address = address;
    request.target = SV(req.target());
    request.host = SV(req[http::field::host]);
    request.origin = SV(req[http::field::origin]);
    request.acceptEncoding = SV(req[http::field::accept_encoding]);
    request.ifNoneMatch = SV(req[http::field::if_none_match]);
    request.ifModifiedSince = SV(req[http::field::if_modified_since]);
    // The reply may come from the store's thread; it is written on this connection's strand,
    // and the work guard keeps the threads serving until it is. A reply that comes after the
    // deadline, or after the client left, finds the request over and is dropped.
    auto work = std::make_shared<net::executor_work_guard<net::io_context::executor_type>>(server.ioc.get_executor());
    std::weak_ptr<Session> weak = shared_from_this();
    server.handler(request, [weak, work, id, strand = executor()](Reply reply) {
      net::dispatch(strand, [weak, work, id, reply = std::move(reply)]() mutable {
        auto self = weak.lock();
        if (!self || !self->Handling(id)) return;
        self->Write(std::move(reply));
      });
    });
  }

  bool Handling(uint64_t id) const { return state == State::handling && requestId == id; }

  // While a request is answered, its connection is watched: the client's end (it gave up) or a
  // reset closes the connection at once and drops the work. Bytes of a next request end the
  // watch; they wait in the socket until this one is answered.
  void WatchClient(uint64_t id) {
    stream.socket().async_wait(tcp::socket::wait_read, [self = shared_from_this(), id](beast::error_code ec) {
      if (ec || !self->Handling(id)) return;
      char c;
      ssize_t n = ::recv(self->stream.socket().native_handle(), &c, 1, MSG_PEEK | MSG_DONTWAIT);
      if (n > 0) return;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return self->WatchClient(id);
      self->abandoned->store(true);
      self->state = State::writing;  // over: a late reply is dropped
      self->deadline.cancel();
      LogRequest(self->address, self->method, self->path, 499, "Error: client gone", Clock::now() - self->started);
      self->stream.close();
    });
  }

  void Write(Reply reply) {
    if (state == State::handling) {
      deadline.cancel();
      beast::error_code ignored;
      stream.socket().cancel(ignored);  // the watch
    }
    state = State::writing;
    server.Mark(this, Slot::none);
    LogRequest(address, method, path, reply.status, reply.body, Clock::now() - started);
    if (server.stopping) keepAlive = false;
    out.clear();
    out.append("HTTP/1.1 ").append(std::to_string(reply.status)).append(" ");
    out.append(StatusText(reply.status));
    out.append("\r\nContent-Type: ");
    out.append(reply.contentType.empty() ? "text/plain; charset=utf-8" : reply.contentType);
    // 204 and 304 carry no body, and say no length.
    bool bodyless = reply.status == 204 || reply.status == 304;
    if (!bodyless) out.append("\r\nContent-Length: ").append(std::to_string(reply.body.size()));
    bool allowSaid =
        std::any_of(reply.headers.begin(), reply.headers.end(), [](auto& h) { return h.first == "Allow"; });
    if (reply.status == 405 && !allowSaid) out.append("\r\nAllow: POST");
    for (const auto& [name, value] : reply.headers) out.append("\r\n").append(name).append(": ").append(value);
    out.append(keepAlive ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n");
    // The body goes out as it is, beside the head: a game file is megabytes, not worth a copy.
    body = (bodyless || reply.headOnly) ? std::string() : std::move(reply.body);
    // A phone on a slow network takes a while over a game file: the deadline grows with the size
    // (64 KB/s at the least), a short reply keeps the plain one.
    stream.expires_after(server.options.writeTimeout + std::chrono::seconds(body.size() >> 16));
    std::array<net::const_buffer, 2> buffers{net::buffer(out), net::buffer(body)};
    net::async_write(stream, buffers, [self = shared_from_this()](beast::error_code ec, size_t) {
      self->body.clear();
      self->body.shrink_to_fit();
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
    state = State::writing;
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
  beast::flat_buffer buffer;  // bounded: a head and a body at their limits, and a little more
  std::optional<Parser> parser;
  State state = State::waiting;
  bool keepAlive = false;
  bool closing = false;  // made room for another, or the server stops: no further read
  Clock::time_point started;
  std::string method, path, out, body;
  net::steady_timer deadline;
  uint64_t requestId = 0;
  std::shared_ptr<std::atomic<bool>> abandoned;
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
    std::shared_ptr<Session> session, evicted;
    {
      std::lock_guard lock(mutex);
      Peer& peer = peers[address];
      if (!aec && open < options.maxConnections) {
        // At the address's cap: its oldest idle connection makes room, else its oldest slow
        // one. A new player is never refused for connections that are doing nothing.
        if (peer.idle.size() + peer.slow.size() >= options.maxPerAddress) {
          auto& from = peer.idle.empty() ? peer.slow : peer.idle;
          Session* victim = from.begin()->second;
          from.erase(from.begin());
          victim->slot = Slot::none;
          victim->peer = nullptr;  // no longer counted, here or in all
          --peer.open;
          --open;
          if (auto it = sessions.find(victim); it != sessions.end()) evicted = it->second.lock();
        }
        ++open;
        ++peer.open;
        socket.set_option(tcp::no_delay(true), aec);
        session = std::make_shared<Session>(*this, std::move(socket), address, &peer);
        sessions.emplace(session.get(), session);
      } else if (peer.open == 0) {
        peers.erase(address);
      }
    }
    if (evicted) net::post(evicted->executor(), [evicted] { evicted->CloseIfIdle(); });
    // Over the cap in all: closed at once (the socket goes out of scope), costing nothing more.
    if (session) session->Start();
    Accept();
  });
}

void HttpServer::Impl::Release(Session* session) {
  std::lock_guard lock(mutex);
  sessions.erase(session);
  Peer* peer = session->peer;
  if (!peer) return;  // evicted: already uncounted
  if (session->slot == Slot::idle) peer->idle.erase({session->slotSeq, session});
  if (session->slot == Slot::slow) peer->slow.erase({session->slotSeq, session});
  --open;
  if (--peer->open == 0) peers.erase(session->address);
}

void HttpServer::Impl::Mark(Session* session, Slot slot) {
  std::lock_guard lock(mutex);
  Peer* peer = session->peer;
  if (!peer || session->slot == slot) return;
  if (session->slot == Slot::idle) peer->idle.erase({session->slotSeq, session});
  if (session->slot == Slot::slow) peer->slow.erase({session->slotSeq, session});
  session->slot = slot;
  if (slot == Slot::none) return;
  session->slotSeq = ++slotSeq;
  (slot == Slot::idle ? peer->idle : peer->slow).insert({session->slotSeq, session});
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
  // Each step runs only if the ones before it succeeded, so ec keeps the first failure for the
  // message.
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

// Reads the port from the socket, so with a configured port of 0 it gives the one the system
// picked. Before a successful Listen it returns 0.
int HttpServer::port() const {
  beast::error_code ec;
  return impl->acceptor.local_endpoint(ec).port();
}

void HttpServer::Run() {
  impl->Accept();
  std::vector<std::thread> more;
  // Starts at 1 because the calling thread serves as well: with threads set to 4, three are added.
  for (int i = 1; i < impl->options.threads; ++i) more.emplace_back([this] { impl->ioc.run(); });
  impl->ioc.run();
  for (auto& t : more) t.join();
}

void HttpServer::Stop() {
  // Set before the post, so a session that finishes a reply in the meantime already sees it and
  // does not wait for another request.
  impl->stopping = true;
  net::post(impl->ioc, [impl = impl.get()] {
    beast::error_code ignored;
    impl->acceptor.close(ignored);
    if (impl->backoff) impl->backoff->cancel();
    // Strong references are collected under the lock but released after it, since dropping the
    // last one calls Release, which takes the same mutex.
    std::vector<std::shared_ptr<Session>> open;
    {
      std::lock_guard lock(impl->mutex);
      for (auto& [raw, weak] : impl->sessions)
        if (auto s = weak.lock()) open.push_back(std::move(s));
    }
    // Each session's state belongs to its strand, so the check is posted there instead of being
    // made from this thread.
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
