// The score client's reading of a list reply (rank rows "name;avatar;score"), as the results page
// and the run's rival loader take it.
#include "FuzzCommon.h"
#include "online/LoadListEnemy.h"
#include "online/ScoreServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Init();
  const std::string reply = qvfuzz::Text(data, size);
  std::vector<qv::ScoreRow> rows;
  (void)qv::ScoreServer::IsNoList(reply);
  (void)qv::ScoreServer::ParseRows(reply, rows);
  int score = 0;
  for (const qv::ScoreRow& r : rows) (void)qv::ScoreServer::ParseScore(r.score, score);
  // The rival loader empties the lists before each fetch; so does each input here.
  qv::Modules::fbNameEnemy.clear();
  qv::Modules::fbHighScore.clear();
  qv::Modules::fbAvatarEnemy.clear();
  (void)qv::LoadListEnemy::TakeRivals(reply);
  return 0;
}
