#include "ScoreStore.h"

#include <libpq-fe.h>

#include "PostgresStore.h"
#include "SqliteStore.h"

namespace scoresrv {

const char* RunStateName(RunState s) {
  switch (s) {
    case RunState::pending: return "pending";
    case RunState::checked: return "checked";
    case RunState::refused: return "refused";
    case RunState::unchecked: return "unchecked";
  }
  return "pending";
}

bool ScoreStore::IsPostgresUri(const std::string& db) {
  if (db.starts_with("postgresql://") || db.starts_with("postgres://")) return true;
  // libpq's keyword form; no database file is named like that.
  for (const char* key : {"service=", "host=", "hostaddr=", "dbname=", "user=", "port="})
    if (db.starts_with(key)) return true;
  return false;
}

bool ScoreStore::HasPassword(const std::string& db) {
  if (!IsPostgresUri(db)) return false;
  PQconninfoOption* options = PQconninfoParse(db.c_str(), nullptr);
  if (!options) return false;
  bool has = false;
  for (PQconninfoOption* o = options; o->keyword; ++o)
    if (std::string_view(o->keyword) == "password" && o->val && *o->val) has = true;
  PQconninfoFree(options);
  return has;
}

std::unique_ptr<ScoreStore> ScoreStore::Open(const Options& options, std::string& error) {
  if (IsPostgresUri(options.db)) return PostgresStore::Open(options, error);
  return SqliteStore::Open(options, error);
}

}  // namespace scoresrv
