/*
 * Creates a throwaway PostgreSQL database for a caller and later drops it, through libpq. Creating
 * and dropping both connect to one base database whose URI is cached after the first success: a
 * cluster named by the environment is borrowed, otherwise a script starts one for this process. A
 * new database's URI is the base URI with another name in it, and dropping reads that name back
 * out.
 */
#include "PgCluster.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace servertest {
namespace {

std::string ownClusterDir;

void StopOwnCluster() {
  std::string cmd = std::string("bash " QV_PG_CLUSTER_SCRIPT " stop ") + ownClusterDir;
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not stop %s\n", ownClusterDir.c_str());
}

// The "postgres" database's URI of the cluster, started on first use when the run has none.
std::string ClusterUri(std::string& error) {
  static std::mutex mutex;
  static std::string uri;
  std::lock_guard lock(mutex);
  if (!uri.empty()) return uri;
  if (const char* dir = std::getenv("QV_PG_DIR"); dir && *dir) {
    uri = std::string("postgresql://qv@/postgres?host=") + dir;
    return uri;
  }
  ownClusterDir = "/tmp/qvpg-" + std::to_string(getpid());
  std::string cmd = std::string("bash " QV_PG_CLUSTER_SCRIPT " start ") + ownClusterDir;
  FILE* p = popen(cmd.c_str(), "r");
  char line[512] = {};
  bool got = p && std::fgets(line, sizeof line, p);
  int rc = p ? pclose(p) : -1;
  if (!got || rc != 0) {
    error = "could not start a PostgreSQL cluster (" + cmd + ")";
    return {};
  }
  // The borrowed cluster returned earlier, so the exit handler stops only a cluster started here.
  std::atexit(StopOwnCluster);
  uri = line;
  while (!uri.empty() && (uri.back() == '\n' || uri.back() == '\r')) uri.pop_back();
  return uri;
}

std::string WithDatabase(const std::string& uri, const std::string& name) {
  size_t slash = uri.find("/postgres?");
  return uri.substr(0, slash) + "/" + name + uri.substr(slash + 9);
}

}  // namespace

bool PgExec(const std::string& uri, const std::string& sql) {
  PGconn* db = PQconnectdb(uri.c_str());
  bool ok = PQstatus(db) == CONNECTION_OK;
  if (!ok) std::fprintf(stderr, "%s: %s", uri.c_str(), PQerrorMessage(db));
  if (ok) {
    PGresult* r = PQexec(db, sql.c_str());
    ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "%s: %s", sql.c_str(), PQerrorMessage(db));
    PQclear(r);
  }
  PQfinish(db);
  return ok;
}

std::string CreatePgDatabase(std::string& error) {
  static std::atomic<int> counter{0};
  std::string base = ClusterUri(error);
  if (base.empty()) return {};
  std::string name = "qvt_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
  if (!PgExec(base, "CREATE DATABASE " + name)) {
    error = "CREATE DATABASE failed";
    return {};
  }
  return WithDatabase(base, name);
}

void DropPgDatabase(const std::string& uri) {
  std::string error;
  size_t at = uri.find("/qvt_");
  if (at == std::string::npos) return;
  std::string name = uri.substr(at + 1, uri.find('?', at) - at - 1);
  // FORCE ends sessions still open on the database, which would otherwise make the drop fail.
  PgExec(ClusterUri(error), "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

}  // namespace servertest
