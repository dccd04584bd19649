#pragma once
#include "pages/RunDialogs.h"
