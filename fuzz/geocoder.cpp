// The country lookup's reading of the reverse geocoder's XML reply.
#include "FuzzCommon.h"
#include "online/GetCountryPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Init();
  (void)qv::GetCountryPlayer::CountryFromReply(qvfuzz::Text(data, size));
  return 0;
}
