// The recording window's Qt object code, compiled once for every test program that uses the header.
#include "HubTestSupport.h"
