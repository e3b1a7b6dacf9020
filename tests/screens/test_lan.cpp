// The LAN screen: typing the address, hosting, joining, the stage row and leaving, with
// the sockets on the in-process loopback.
#include "screens_fixture.h"

#include "net/net.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "present/lang.h"
#include "screens/screens.h"
#include "track/catalogue.h"

namespace {

class LanScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        headless_tcp_loopback(true);
        open(lan_screen_create());
    }
    void TearDown() override {
        ScreensTest::TearDown();
        headless_tcp_loopback(false);
    }
    // The address as the screen shows it: the value of row 1, read back by typing
    // nothing and asking the next join what it dials.
    std::string dial() {
        net_ip.clear();
        headless_loop_listen(net_port);
        play("0 tap DOWN\n2 tap ENTER\n", 4);  // from the address row to JOIN
        const std::string ip = net_ip;
        play("0 tap UP\n", 2);                  // back to the address row
        return ip;
    }
};

}  // namespace

TEST_F(LanScreenTest, AddressStartsAsTheLocalNetworkThenTheLastDialled) {
    play("0 tap DOWN\n", 2);
    EXPECT_EQ(dial(), "192.168.1.");  // 10 characters: enough to dial
    // Typed, dialled, and offered again when the screen opens next time.
    play("0 tap ENTER\n2 type 7\n4 tap ENTER\n", 6);
    EXPECT_EQ(dial(), "192.168.1.7");
    open(title_screen_create());
    open(lan_screen_create());
    play("0 tap DOWN\n", 2);
    EXPECT_EQ(dial(), "192.168.1.7");
}

TEST_F(LanScreenTest, OnlyDigitsAndDotsAndAtMostFifteen) {
    play("0 tap DOWN\n2 tap ENTER\n", 4);
    std::string lines;
    for (int i = 0; i < 10; ++i) lines += std::to_string(i * 2) + " tap BACKSPACE\n";
    play(lines + "22 type 10.a0-0/.1x\n24 type 2345678901234\n26 tap ENTER\n", 28);
    EXPECT_EQ(dial(), "10.00.123456789");
}

TEST_F(LanScreenTest, WhileTypingTheMenuKeysOnlyEndTheEditing) {
    play("0 tap DOWN\n2 tap ENTER\n", 4);
    EXPECT_TRUE(input_lock);
    // Up and down do not move, Escape does not leave: it ends the typing.
    play("0 tap UP\n2 tap DOWN\n4 tap DOWN\n6 tap ESC\n", 8);
    EXPECT_FALSE(input_lock);
    EXPECT_EQ(current(), "lan");
    // Still on the address row: one down is JOIN.
    headless_loop_listen(net_port);
    play("0 tap DOWN\n2 tap ENTER\n", 4);
    EXPECT_EQ(net_state, NetState::dialling);
}

TEST_F(LanScreenTest, ShortAddressIsRefused) {
    play("0 tap DOWN\n2 tap ENTER\n", 4);
    std::string lines;
    for (int i = 0; i < 10; ++i) lines += std::to_string(i * 2) + " tap BACKSPACE\n";
    play(lines + "22 type 1.2.3\n24 tap ENTER\n26 tap DOWN\n28 tap ENTER\n", 30);
    EXPECT_EQ(net_state, NetState::idle);
    EXPECT_EQ(net_msg, L("net_err_ip"));
}

TEST_F(LanScreenTest, StageRowWrapsBothWays) {
    net_stage = 0;
    play("0 tap UP\n2 tap UP\n4 tap LEFT\n", 6);  // up twice from HOST is STAGE
    EXPECT_EQ(net_stage, stage_count - 1);
    play("0 tap RIGHT\n2 tap RIGHT\n", 4);
    EXPECT_EQ(net_stage, 1);
}

TEST_F(LanScreenTest, HostingAgainWaitsForANewGuest) {
    play("0 tap ENTER\n", 2);
    EXPECT_EQ(net_state, NetState::hosting);
    const int guest = headless_loop_dial(net_port);
    play("", 2);
    EXPECT_GE(net_peer, 0);
    play("0 tap ENTER\n", 2);
    EXPECT_EQ(net_state, NetState::hosting);
    EXPECT_EQ(net_peer, -1);
    EXPECT_FALSE(headless_loop_open(guest));
    EXPECT_EQ(net_msg, L("net_waiting"));
}

TEST_F(LanScreenTest, BackClosesTheConnectionAndReturnsToTheTitle) {
    play("0 tap ENTER\n", 2);
    EXPECT_EQ(net_state, NetState::hosting);
    play("0 tap ESC\n", 2);
    EXPECT_EQ(net_state, NetState::idle);
    EXPECT_EQ(current(), "title");
}

TEST_F(LanScreenTest, StatusPanelShowsTheConnection) {
    play("", 1);
    const auto status_lit = [] {
        // The status line's row: green while connected, grey otherwise.
        int green = 0;
        const auto& f = gfx_frame();
        for (int y = 150; y < 166; ++y)
            for (int x = 40; x < 280; ++x) {
                if ((f.at(x, y) & 0xFFFFFF) == 0x78FF96) ++green;
            }
        return green;
    };
    EXPECT_EQ(status_lit(), 0);
    play("0 tap ENTER\n", 2);
    const int guest = headless_loop_dial(net_port);
    play("", 2);
    // HELLO, version 1, cup 0, stage 0, vehicle 0, seed 0, name "B".
    const std::vector<uint8_t> h = {11, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 'B'};
    headless_loop_send(guest, h);
    play("", 2);
    EXPECT_EQ(net_state, NetState::connected);
    EXPECT_EQ(net_msg, L("net_connected") + " B");
    EXPECT_GT(status_lit(), 0);
}
