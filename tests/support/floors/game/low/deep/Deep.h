#pragma once
#include <cstdint>
#include <unistd.h>
