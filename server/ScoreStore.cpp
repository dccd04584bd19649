#include "ScoreStore.h"

#include "PostgresStore.h"
#include "SqliteStore.h"

namespace scoresrv {

bool ScoreStore::IsPostgresUri(const std::string& db) {
  return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

std::unique_ptr<ScoreStore> ScoreStore::Open(const Options& options, std::string& error) {
  if (IsPostgresUri(options.db)) return PostgresStore::Open(options, error);
  return SqliteStore::Open(options, error);
}

}  // namespace scoresrv
