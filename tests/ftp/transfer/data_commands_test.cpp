// The data side's commands against a running engine on loopback: setup
// commands, transfer parameters, transfers, listings and the file-command
// refusals, as a client sees them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <regex>
#include <string>
#include <vector>

#include "data_peer.h"
#include "ftp_test_server.h"
#include "served_folder.h"

namespace quorvane::ftp::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// Members initialise in declaration order: the folder first, then a server whose hooks the folder
// installs before it starts, then a client connected to that server's port. SetUp logs the client
// in before each test.
class DataCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { client.LogIn(); }

  std::string Ask(const std::string& line) { return client.Ask(line); }
  // The first line of the next reply.
  std::string NextReply() { return client.ReadReply().front(); }

  ServedFolder fixture;
  TestServer server{[this](TFTPServer& engine) { fixture.Install(engine); }};
  FtpClient client{server.Port()};
};

TEST_F(DataCommandsTest, PortAndEprtParsingAndRefusals) {
  struct Case {
    std::string line;
    std::string reply;
    bool denied;  // a following LIST is refused with 425
  };
  // PORT's last two numbers give the port as high*256+low: 4,1 is 1025 and is accepted, 4,0 is
  // 1024 and falls in the reserved range. 0,0 is port 0 and is accepted. A host other than the
  // control connection's peer is refused, and so are spaces inside the PORT fields.
  const std::string reserved = "504 PORT/EPRT Command disabled for reserved port range (1-1024).";
  const std::string elsewhere =
      "504 Data port can only be used by the same IP address used by the control connection.";
  const Case cases[] = {
      {"PORT 127,0,0,1,4,1", "200 PORT Command successful.", false},
      {"PORT 127,0,0,1,0,0", "200 PORT Command successful.", false},
      {"PORT 127,0,0,1,4,0", reserved, true},
      {"PORT 127, 0, 0, 1,4,1", elsewhere, true},
      {"PORT 10,0,0,5,4,1", elsewhere, true},
      {"PORT 127,0,0,1,x,1", "500 'x' is not a valid integer value", false},
      {"EPRT |1|127.0.0.1|2048|", "200 EPRT Command successful.", false},
      {"EPRT |2|::1|2048|", "522 Network protocol mismatch, use (1)", true},
      {"EPRT |3|127.0.0.1|2048|", "522 Network protocol mismatch, use (1)", true},
      {"EPRT |1|127.0.0.1|1024|", reserved, true},
      {"EPRT |1|127.0.0.1|70000|", "500 Invalid port number", true},
      {"EPRT |1||2048|", "500 Invalid IP Address", true},
      {"EPRT !1!10.0.0.5!2048!", elsewhere, true},
      {"EPRT", "501 Error in parameters to EPRT", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ask(c.line), c.reply) << c.line;
    if (c.denied) {
      EXPECT_EQ(Ask("LIST"), "425 Can't open data connection.") << c.line;
    }
  }
}

TEST_F(DataCommandsTest, ActiveConnectionThatCannotBeMadeEndsTheSession) {
  fixture.WriteFile("a.txt", "alpha");
  // Port 0 cannot be connected to. The engine still answers 150, then 426, and then ends the
  // control session.
  EXPECT_EQ(Ask("PORT 127,0,0,1,0,0"), "200 PORT Command successful.");
  client.SendRaw("RETR a.txt\r\n");
  EXPECT_EQ(NextReply(), "150 File status okay; about to open data connection.");
  EXPECT_EQ(NextReply(), "426 Data connection closed abnormally.");
  EXPECT_TRUE(client.ClosedByServer());
}

TEST_F(DataCommandsTest, EpsvAllLeavesOnlyEpsv) {
  EXPECT_EQ(Ask("EPSV ALL"), "200  EPSV ALL sent, now only accepting EPSV connections");
  // After EPSV ALL, every other data-setup command, including the P@SW and SPSV forms, gets 501
  // naming its word whatever the argument is.
  for (const std::string word : {"PORT", "EPRT", "PASV", "P@SW", "SPSV"})
    EXPECT_EQ(Ask(word + " 127,0,0,1,8,0"), "501 " + word + " not allowed after EPSV ALL");
  EXPECT_THAT(Ask("EPSV"), StartsWith("229 "));
}

TEST_F(DataCommandsTest, EpsvRefusesOtherProtocols) {
  // A known but mismatched protocol number, an unknown number and a non-number each get their own
  // 522 text.
  EXPECT_EQ(Ask("EPSV 2"), "522 Network protocol mismatch, use (1)");
  EXPECT_EQ(Ask("EPSV 7"), "522 Protocol not supported, use (1)");
  EXPECT_EQ(Ask("EPSV x"), "522 Network protocol not supported, use (1,2)");
}

TEST_F(DataCommandsTest, PassiveRepliesNameAPortThatServesTheTransfer) {
  fixture.WriteFile("a.txt", "alpha");
  struct Case {
    std::string command;
    std::string pattern;  // the port is the last number in the reply
  };
  const Case cases[] = {
      {"PASV", R"(227 Entering Passive Mode \(127,0,0,1,[0-9]+,[0-9]+\)\.)"},
      {"P@SW", R"(227 Entering Passive Mode \(127,0,0,1,[0-9]+,[0-9]+\)\.)"},
      {"EPSV", R"(229 Entering Extended Passive Mode \(\|\|\|[0-9]+\|\))"},
      {"EPSV 1", R"(229 Entering Extended Passive Mode \(\|\|\|[0-9]+\|\))"},
      {"SPSV", R"(227 [0-9]+)"},
  };
  // Each passive form is followed by an NLST over the announced port. SPSV's reply holds only the
  // number. The listing is the single file name ending in CR LF, between a 125 and a 226.
  for (const Case& c : cases) {
    const std::string reply = Ask(c.command);
    ASSERT_THAT(reply, MatchesRegex(c.pattern)) << c.command;
    client.SendRaw("NLST\r\n");
    DataPeer peer(PortOfPassiveReply(reply));
    EXPECT_EQ(NextReply().substr(0, 3), "125");
    EXPECT_EQ(peer.ReadAll(), "a.txt\r\n") << c.command;
    EXPECT_EQ(NextReply().substr(0, 3), "226") << c.command;
  }
}

TEST_F(DataCommandsTest, PassivePeerFromAnotherAddressGetsOne504AndNo226) {
  const std::uint16_t port = Pasv(client);
  client.SendRaw("LIST\r\n");
  DataPeer intruder(port, "127.0.0.2");
  EXPECT_EQ(Ask("NOOP").substr(0, 3), "125");
  EXPECT_EQ(NextReply(),
            "504 Data port can only be used by the same IP address used by the control "
            "connection.");
  EXPECT_EQ(intruder.ReadAll(), "");
  EXPECT_EQ(NextReply(), "200 NOOP Command successful.");
  EXPECT_EQ(Ask("LIST"), "425 Can't open data connection.");
}

TEST_F(DataCommandsTest, SecondPasvClosesTheFirstListener) {
  // Each PASV opens a new listener on a different port and closes the previous one, so connecting
  // to the first port throws system_error.
  const std::uint16_t first = Pasv(client);
  const std::uint16_t second = Pasv(client);
  EXPECT_NE(first, second);
  EXPECT_THROW(DataPeer{first}, std::system_error);
}

TEST_F(DataCommandsTest, TransferParameters) {
  // TYPE, STRU and MODE accept lower case and echo the letter in upper case. REST answers 350 even
  // for a non-number or 2147483648, one past the largest 32-bit signed value. ALLO needs an
  // argument and accepts the R form.
  const std::pair<std::string, std::string> cases[] = {
      {"TYPE i", "200 Type set to I."},
      {"TYPE a", "200 Type set to A."},
      {"TYPE L 8", "200 Ok"},
      {"TYPE X", "504 Command not implemented for that parameter."},
      {"STRU r", "200 Structure set to R."},
      {"STRU Q", "504 Command not implemented for that parameter."},
      {"MODE s", "200 Mode set to S."},
      {"MODE Z", "504 Unimplemented mode."},
      {"MODE B", "504 Unimplemented mode."},
      {"REST abc", "350 Requested file action pending further information."},
      {"REST 2147483648", "350 Requested file action pending further information."},
      {"ALLO", "504 Command not implemented for that parameter."},
      {"ALLO 1000", "200 ALLO Command successful."},
      {"ALLO R 512", "200 ALLO Command successful."},
  };
  for (const auto& [line, reply] : cases)
    EXPECT_EQ(Ask(line), reply) << line;
}

// With no PORT, PASV or similar first, transfers and listings get 425, and neither the retrieve
// hook nor the store hook is called.
TEST_F(DataCommandsTest, TransfersNeedAPreparedChannel) {
  fixture.WriteFile("a.txt", "alpha");
  EXPECT_EQ(Ask("RETR a.txt"), "425 Can't open data connection.");
  EXPECT_EQ(Ask("STOR b.txt"), "425 Can't open data connection.");
  EXPECT_EQ(Ask("LIST"), "425 Can't open data connection.");
  EXPECT_EQ(Ask("MLSD"), "425 Can't open data connection.");
  EXPECT_EQ(fixture.retrieve_calls, 0);
  EXPECT_EQ(fixture.store_calls, 0);
}

TEST_F(DataCommandsTest, RetrieveFromARestartOffsetThenWhole) {
  fixture.WriteFile("twelve.bin", "0123456789AB");
  // REST 5 applies to the first RETR only: from offset 5, "0123456789AB" gives "56789AB". The
  // offset is then cleared, so the second RETR sends the whole file.
  EXPECT_EQ(Ask("REST 5").substr(0, 3), "350");
  for (const std::string expected : {"56789AB", "0123456789AB"}) {
    const std::uint16_t port = Pasv(client);
    client.SendRaw("RETR twelve.bin\r\n");
    DataPeer peer(port);
    EXPECT_EQ(NextReply(), "150 File status okay; about to open data connection.");
    EXPECT_EQ(peer.ReadAll(), expected);
    EXPECT_EQ(NextReply(), "226 Closing data connection.");
  }
}

TEST_F(DataCommandsTest, NegativeRestartOffsetFailsOneDownloadOnly) {
  fixture.WriteFile("twelve.bin", "0123456789AB");
  // A negative offset makes the first RETR fail with 550 without using the channel. The passive
  // listener survives and the offset is cleared, so the retried RETR on the same port sends the
  // whole file.
  Ask("REST -5");
  const std::uint16_t port = Pasv(client);
  EXPECT_THAT(Ask("RETR twelve.bin"), StartsWith("550 Cannot seek before the start of "));
  client.SendRaw("RETR twelve.bin\r\n");
  DataPeer peer(port);
  EXPECT_EQ(NextReply().substr(0, 3), "150");
  EXPECT_EQ(peer.ReadAll(), "0123456789AB");
  EXPECT_EQ(NextReply().substr(0, 3), "226");
}

TEST_F(DataCommandsTest, MissingFileKeepsTheChannelForTheNextRetrieve) {
  fixture.WriteFile("there.txt", "here");
  // The single PASV's port serves the second RETR, because the failed retrieve leaves the passive
  // channel open.
  const std::uint16_t port = Pasv(client);
  EXPECT_EQ(Ask("RETR missing.txt"), "550 Requested action aborted: local error in processing.");
  client.SendRaw("RETR there.txt\r\n");
  DataPeer peer(port);
  EXPECT_EQ(NextReply().substr(0, 3), "150");
  EXPECT_EQ(peer.ReadAll(), "here");
  EXPECT_EQ(NextReply().substr(0, 3), "226");
}

// Uploads `content` with `command` over a fresh passive channel and returns
// the preliminary reply.
std::string Upload(FtpClient& client, const std::string& command, const std::string& content) {
  const std::uint16_t port = Pasv(client);
  client.SendRaw(command + "\r\n");
  DataPeer peer(port);
  // The preliminary reply is read before the content is written and the peer closed; the caller
  // reads the final reply.
  const std::string preliminary = client.ReadReply().front();
  peer.WriteAndClose(content);
  return preliminary;
}

TEST_F(DataCommandsTest, StoreFromARestartOffsetCutsTheOldTail) {
  fixture.WriteFile("r.txt", "0123456789");
  // REST 3 before STOR keeps the first three bytes "012", writes "ab" after them and cuts off the
  // rest, giving "012ab".
  Ask("REST 3");
  EXPECT_EQ(Upload(client, "STOR r.txt", "ab").substr(0, 3), "150");
  EXPECT_EQ(NextReply(), "226 Closing data connection.");
  EXPECT_EQ(fixture.ReadFile("r.txt"), "012ab");
}

TEST_F(DataCommandsTest, AppendWritesAfterTheContentAndKeepsTheRestartOffset) {
  fixture.WriteFile("log.txt", "hello");
  fixture.WriteFile("twelve.bin", "0123456789AB");
  // APPE does not consume the restart offset, even with ALLO in between, so the later RETR starts
  // at offset 10 and gets "AB".
  Ask("REST 10");
  Ask("ALLO 1000");
  Upload(client, "APPE log.txt", " world");
  EXPECT_EQ(NextReply().substr(0, 3), "226");
  EXPECT_EQ(fixture.ReadFile("log.txt"), "hello world");
  EXPECT_TRUE(fixture.LastStoreAppend());
  // The restart offset given before APPE applies to the next download.
  const std::uint16_t port = Pasv(client);
  client.SendRaw("RETR twelve.bin\r\n");
  DataPeer peer(port);
  client.ReadReply();
  EXPECT_EQ(peer.ReadAll(), "AB");
}

TEST_F(DataCommandsTest, StoreUniqueNamesTheFileInItsPreliminaryReply) {
  const std::string preliminary = Upload(client, "STOU ignored", "unique");
  EXPECT_THAT(preliminary, MatchesRegex("150 FILE: Temp[0-9A-F]{8}"));
  EXPECT_EQ(NextReply().substr(0, 3), "226");
  // The generated name follows the ten-character prefix "150 FILE: ". The store hook receives it
  // as a root path with a leading slash, and the STOU argument plays no part.
  const std::string name = preliminary.substr(10);
  EXPECT_EQ(fixture.LastStoreName(), "/" + name);
  EXPECT_FALSE(fixture.LastStoreAppend());
  EXPECT_EQ(fixture.ReadFile(name), "unique");
}

TEST_F(DataCommandsTest, UploadStreamIsReleasedBeforeTheFinalReply) {
  // The fixture's upload stream must already be released when the final reply arrives: 226 after a
  // clean close, and 426 after a reset. The flag is cleared between the two runs so that each
  // check stands on its own.
  Upload(client, "STOR done.txt", "complete");
  EXPECT_EQ(NextReply(), "226 Closing data connection.");
  EXPECT_TRUE(fixture.upload_released);

  fixture.upload_released = false;
  const std::uint16_t port = Pasv(client);
  client.SendRaw("STOR broken.txt\r\n");
  DataPeer peer(port);
  EXPECT_EQ(NextReply().substr(0, 3), "150");
  peer.WriteAndReset("partial");
  EXPECT_EQ(NextReply(), "426 Data connection closed abnormally.");
  EXPECT_TRUE(fixture.upload_released);
}

TEST_F(DataCommandsTest, ZeroByteUploadGivesAnEmptyFile) {
  fixture.WriteFile("empty.txt", "old content");
  // An empty upload truncates the existing file to zero bytes.
  Upload(client, "STOR empty.txt", "");
  EXPECT_EQ(NextReply().substr(0, 3), "226");
  EXPECT_EQ(fixture.ReadFile("empty.txt"), "");
}

TEST_F(DataCommandsTest, AbortDuringADownloadAnswers226Then426) {
  // The 1 MiB download cannot finish before ABOR is read. The engine answers 226 for the abort and
  // 426 for the cut transfer, and the peer receives at most 2 × 102400 bytes.
  fixture.WriteFile("big.bin", std::string(1 << 20, 'x'));
  const std::uint16_t port = Pasv(client);
  // ABOR is already waiting when the download starts: it is read after the
  // first piece.
  client.SendRaw("RETR big.bin\r\nABOR\r\n");
  DataPeer peer(port);
  EXPECT_EQ(NextReply().substr(0, 3), "150");
  EXPECT_EQ(NextReply(), "226 Closing data connection.");
  EXPECT_EQ(NextReply(), "426 Data connection closed abnormally.");
  EXPECT_LE(peer.ReadAll().size(), 2u * 102400u);
}

TEST_F(DataCommandsTest, CommandSentDuringATransferIsAnsweredAfterIt) {
  fixture.WriteFile("big.bin", std::string(1 << 20, 'x'));
  const std::uint16_t port = Pasv(client);
  client.SendRaw("RETR big.bin\r\nNOOP\r\nSTAT\r\n");
  DataPeer peer(port);
  // The data is drained on another thread while the control replies are read. STAT is answered
  // with 211 during the transfer, but NOOP's 200 only after the 226, even though NOOP was sent
  // first.
  auto data = std::async(std::launch::async, [&] { return peer.ReadAll(); });
  std::vector<std::string> replies;
  for (int i = 0; i < 4; ++i)
    replies.push_back(NextReply().substr(0, 3));
  EXPECT_THAT(replies, ElementsAre("150", "211", "226", "200"));
  EXPECT_EQ(data.get().size(), 1u << 20);
}

TEST_F(DataCommandsTest, AborWithoutATransfer) {
  // With nothing prepared, ABOR answers 226 with its own text. After PASV it closes the listener,
  // so the port refuses connections and RETR gets 425.
  EXPECT_EQ(Ask("ABOR"), "226 ABOR Command successful.");
  const std::uint16_t port = Pasv(client);
  EXPECT_EQ(Ask("ABOR"), "226 Closing data connection.");
  EXPECT_THROW(DataPeer{port}, std::system_error);
  EXPECT_EQ(Ask("RETR x"), "425 Can't open data connection.");
}

TEST_F(DataCommandsTest, TypeAMovesBytesUnchanged) {
  const std::string text = "line one\r\nline two\nbare CR\r\x01\xff";
  Ask("TYPE A");
  Upload(client, "STOR text.txt", text);
  EXPECT_EQ(NextReply().substr(0, 3), "226");
  EXPECT_EQ(fixture.ReadFile("text.txt"), text);
  const std::uint16_t port = Pasv(client);
  client.SendRaw("RETR text.txt\r\n");
  DataPeer peer(port);
  client.ReadReply();
  EXPECT_EQ(peer.ReadAll(), text);
}

class ListingCommandsTest : public DataCommandsTest {
 protected:
  // b is written before a, so the a, b order in the NLST and LIST results is the listing's own
  // sort.
  void SetUp() override {
    DataCommandsTest::SetUp();
    std::filesystem::create_directory(fixture.root / "sub");
    fixture.WriteFile("sub/b", "bb");
    fixture.WriteFile("sub/a", "a");
  }

  // Runs a listing command over a passive channel: the preliminary reply and
  // the lines received.
  std::pair<std::string, std::vector<std::string>> List(const std::string& command) {
    const std::uint16_t port = Pasv(client);
    client.SendRaw(command + "\r\n");
    DataPeer peer(port);
    const std::string preliminary = NextReply();
    std::vector<std::string> lines;
    std::string data = peer.ReadAll();
    // Splits the received data at each CR LF; a trailing piece without CR LF is dropped.
    for (std::size_t end; (end = data.find("\r\n")) != std::string::npos; data.erase(0, end + 2))
      lines.push_back(data.substr(0, end));
    EXPECT_EQ(NextReply(), "226 Closing data connection.") << command;
    return {preliminary, lines};
  }
};

// LIST gives the long form with a total line, and NLST gives bare names. NLST -l switches to the
// long form and the ls preliminary text. LIST with no path lists the root, where sub shows as a
// folder of size 512.
TEST_F(ListingCommandsTest, ListAndNlstForms) {
  const std::string ls = "125 Opening ASCII mode data connection for /bin/ls.";
  const auto [list_reply, list] = List("LIST sub");
  EXPECT_EQ(list_reply, ls);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], "total 0");
  EXPECT_THAT(
      list[1],
      MatchesRegex(
          R"(-rw-rw-r--   1 root     root            1 [A-Za-z]{3} [0-9][0-9] [0-9][0-9]:[0-9][0-9] a)"));
  EXPECT_THAT(list[2], StartsWith("-rw-rw-r--   1 root     root            2 "));

  const auto [nlst_reply, names] = List("NLST sub");
  EXPECT_EQ(nlst_reply, "125 Opening ASCII mode data connection for file list.");
  EXPECT_THAT(names, ElementsAre("a", "b"));

  const auto [long_reply, long_names] = List("NLST -l sub");
  EXPECT_EQ(long_reply, ls);
  EXPECT_EQ(long_names.size(), 3u);

  const auto [root_reply, root] = List("LIST");
  EXPECT_THAT(root, ElementsAre("total 0", MatchesRegex(R"(drw-rw-r-- .* 512 .* sub)")));
}

// MLSD lines carry size, type and modify, with an optional millisecond part, in any order of
// entries. MLST answers on the control connection with the fact line, indented by a space, between
// Begin and End. OPTS MLST with no fact names leaves later MLSD lines as bare names.
TEST_F(ListingCommandsTest, MachineListings) {
  const auto [reply, facts] = List("MLSD sub");
  EXPECT_EQ(reply, "125 File status okay; about to open data connection.");
  EXPECT_THAT(facts, ::testing::UnorderedElementsAre(
                         MatchesRegex(R"(size=1;type=file;modify=[0-9]{14}(\.[0-9]{3})?; a)"),
                         MatchesRegex(R"(size=2;type=file;modify=[0-9]{14}(\.[0-9]{3})?; b)")));

  EXPECT_THAT(client.Command("MLST /"),
              ElementsAre("250-Begin", MatchesRegex(R"( size=0;type=dir;.*; sub)"), "250 End"));

  EXPECT_EQ(Ask("OPTS MLST"), "200 MLST OPTS");
  EXPECT_THAT(List("MLSD sub").second, ::testing::UnorderedElementsAre("a", "b"));
}

// Plain STAT is a single line. STAT with a path sends a 213 multi-line reply holding the long
// listing of sub: the total line, a, b and the end line, five lines in all.
TEST_F(ListingCommandsTest, StatWithAPathListsOnTheControlConnection) {
  EXPECT_EQ(Ask("STAT"), "211 End of Status");
  const std::vector<std::string> status = client.Command("STAT sub");
  ASSERT_EQ(status.size(), 5u);
  EXPECT_EQ(status[0], "213-File status okay; about to open data connection.");
  EXPECT_EQ(status[1], "total 0");
  EXPECT_EQ(status[4], "213 End of Status");
}

// Each command's refusal depends on what it checks first. DELE answers 550 even before login.
// MDTM, MFF and XMD5 are not understood in either state, and XCRC and COMB report not implemented
// in both. The rest need login first.
TEST(FileCommandRefusals, DependOnWhatEachCommandTestsFirst) {
  TestServer server;
  FtpClient client(server.Port());
  const auto unknown = [](const std::string& line) {
    return "500 '" + line + "': command not understood.";
  };
  const auto not_implemented = [](const std::string& word) {
    return "550 \"" + word + "\" Command not implemented.";
  };
  struct Case {
    std::string line;
    std::string before_login;
    std::string after_login;
  };
  const std::string not_logged_in = "530 Not logged in.";
  const Case cases[] = {
      {"DELE x", "550 Requested file action not taken.", not_implemented("DELE")},
      {"RNFR x", not_logged_in, not_implemented("RNFR")},
      {"RNTO x", not_logged_in, not_implemented("RNTO")},
      {"SIZE report.txt", not_logged_in, unknown("SIZE report.txt")},
      {"MDTM x", unknown("MDTM x"), unknown("MDTM x")},
      {"MFMT x", not_logged_in, unknown("MFMT x")},
      {"MFCT x", not_logged_in, unknown("MFCT x")},
      {"MFF x", unknown("MFF x"), unknown("MFF x")},
      {"XCRC x", not_implemented("XCRC"), not_implemented("XCRC")},
      {"MD5 x", not_logged_in, unknown("MD5 x")},
      {"MMD5 x", not_logged_in, unknown("MMD5 x")},
      {"XMD5 x", unknown("XMD5 x"), unknown("XMD5 x")},
      {"COMB", not_implemented("COMB"), not_implemented("COMB")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(client.Ask(c.line), c.before_login) << c.line;
  client.LogIn();
  for (const Case& c : cases)
    EXPECT_EQ(client.Ask(c.line), c.after_login) << c.line;
}

// Before login every listed data command gets 530, ABOR included. The lower-case cpsv is reported
// back in upper case as not understood.
TEST(DataCommandsBeforeLogin, AreRefusedExceptCpsv) {
  TestServer server;
  FtpClient client(server.Port());
  for (const std::string line : {"PORT 127,0,0,1,8,0", "EPRT |1|127.0.0.1|2048|", "PASV", "EPSV",
                                 "SPSV", "TYPE I", "REST 5", "RETR x", "STOR x", "LIST", "ABOR"})
    EXPECT_EQ(client.Ask(line), "530 Not logged in.") << line;
  EXPECT_EQ(client.Ask("cpsv"), "500 'CPSV': command not understood.");
}

}  // namespace
}  // namespace quorvane::ftp::testing
