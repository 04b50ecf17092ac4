#include "host/headless.h"
