#include "core/StatusGame.h"
