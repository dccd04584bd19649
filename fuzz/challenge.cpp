// The client's reading of the challenge of the day (its word becomes letters on the track).
#include "FuzzCommon.h"
#include "online/DailyData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Init();
  const std::string reply = qvfuzz::Text(data, size);
  (void)qv::DailyData::IsOfferableChallenge(reply);
  for (const std::string& field : qv::DailyData::Split(reply, ';')) (void)qv::DailyData::Letters(field);
  return 0;
}
