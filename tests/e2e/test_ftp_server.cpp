// A test FTP server: the engine with every command, on a loopback port the
// system picks, with the account "alice" / "secret" and the hooks of
// tests/ftp/support; given a folder, its list, retrieve and store hooks serve
// that folder. Prints "PORT <n>" once it listens and runs until its standard
// input ends, so the test driving it never leaves it behind.
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "ftp_test_server.h"
#include "served_folder.h"

int main(int argc, char** argv) {
  using namespace quorvane::ftp::testing;
  try {
    std::optional<ServedFolder> folder;
    if (argc > 1)
      folder.emplace(argv[1]);
    TestServer server([&](quorvane::ftp::TFTPServer& engine) {
      if (folder)
        folder->Install(engine);
    });
    std::cout << "PORT " << server.Port() << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "test_ftp_server: %s\n", error.what());
    return 1;
  }
  return 0;
}
