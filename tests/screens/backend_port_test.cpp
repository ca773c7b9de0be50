// The embedded backend keeps its loopback port across starts on one data directory, so picture
// addresses, and with them the picture cache's keys, stay the same.

#include <netinet/in.h>
#include <sys/socket.h>

#include "tests/screens/runtime_fixture.hpp"

namespace screens_test {
namespace {

class BackendPortTest : public RuntimeTest {
 protected:
  int StartAndStop() {
    UseOnlyLayouts({});
    if (!Start()) return -1;
    const int port = runtime->backend()->port();
    shell.reset();
    runtime.reset();
    return port;
  }
};

TEST_F(BackendPortTest, ASecondStartHasTheSamePortAndATakenOneIsReplaced) {
  const int first = StartAndStop();
  ASSERT_GT(first, 0);
  EXPECT_EQ(StartAndStop(), first);

  // Another program holds the port now: the start takes another and keeps that one.
  const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(first));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(holder, 1), 0);
  const int second = StartAndStop();
  ::close(holder);
  EXPECT_GT(second, 0);
  EXPECT_NE(second, first);
  EXPECT_EQ(StartAndStop(), second);
}

}  // namespace
}  // namespace screens_test
