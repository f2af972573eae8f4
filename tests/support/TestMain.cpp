// The main of every test program: its tests run with a private home of their own (see PrivateHome).
#include "PrivateHome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    // Static, so that it goes after every static object the tests make (a shared test app ends in
    // its home when the program exits, writing its settings).
    static testing_support::PrivateHome home;
    if (home.path().empty()) {
        std::fprintf(stderr, "no private home folder could be made in the temporary folder; the tests would write "
                             "into the person's home\n");
        return 1;
    }
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
