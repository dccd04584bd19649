#pragma once
// The PostgreSQL side of the server tests: a throwaway cluster (the one the test run started,
// named by QV_PG_DIR, or else one of this process's own, stopped when it exits) and fresh
// databases on it.
#include <string>

namespace servertest {

enum class Backend { sqlite, postgres };

// A new empty database; returns its postgresql:// URI (empty, with `error` set, on failure).
std::string CreatePgDatabase(std::string& error);
void DropPgDatabase(const std::string& uri);
// Runs one SQL statement on the database at `uri`; false on failure.
bool PgExec(const std::string& uri, const std::string& sql);

}  // namespace servertest
