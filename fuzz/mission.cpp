// The client's reading of the mission of the day ("id;date;item;count;reward;amount").
#include "FuzzCommon.h"
#include "online/DailyData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Init();
  const std::string reply = qvfuzz::Text(data, size);
  for (size_t kinds : {size_t{0}, size_t{4}}) (void)qv::DailyData::IsOfferableMission(reply, kinds);
  (void)qv::DailyData::Split(reply, ';');
  return 0;
}
