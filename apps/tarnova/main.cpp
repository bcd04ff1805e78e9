// The game: menu, host and client.
#include <CLI/CLI.hpp>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  CLI::App app{"TARNOVA"};
  CLI11_PARSE(app, argc, argv);
  engine::Log::Info("tarnova: the client is not built yet");
  return 0;
}
