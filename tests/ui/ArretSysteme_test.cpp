// The system's stop request (SIGTERM) taken as a flag while a guard lives, in the test's own process.
#include "ArretSysteme.h"

#include <gtest/gtest.h>

#include <csignal>

#include <signal.h>

namespace {

void (*Gestionnaire())(int)
{
    struct sigaction action;
    sigaction(SIGTERM, nullptr, &action);
    return action.sa_handler;
}

// A second signal is a request as the first (it killed the process); a suspension gives the
// signal back to the system's default, a guard inside it takes it again; the last guard puts back
// what was there before.
TEST(ArretSysteme, GardesEtSuspensions)
{
    const auto avant = Gestionnaire();
    {
        const TArretSysteme garde;
        EXPECT_FALSE(TArretSysteme::Demande());
        ASSERT_EQ(std::raise(SIGTERM), 0);
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_TRUE(TArretSysteme::Demande());
        {
            const TArretSysteme::TSuspension suspension;
            EXPECT_TRUE(suspension.DemandeAvant());
            EXPECT_FALSE(TArretSysteme::Demande());
            EXPECT_EQ(Gestionnaire(), SIG_DFL);
            const TArretSysteme interne;
            EXPECT_TRUE(TArretSysteme::Demande());
            EXPECT_NE(Gestionnaire(), SIG_DFL);
        }
        EXPECT_TRUE(TArretSysteme::Demande());
    }
    EXPECT_FALSE(TArretSysteme::Demande());
    EXPECT_EQ(Gestionnaire(), avant);
    const TArretSysteme garde;
    const TArretSysteme::TSuspension suspension;
    EXPECT_FALSE(suspension.DemandeAvant());
}

// A SIGTERM sent while the process could not take it yet (blocked since its start) is the first
// guard's request as soon as it is made.
TEST(ArretSysteme, UnSignalBloqueArriveAvecLaPremiereGarde)
{
    sigset_t terme, avant;
    sigemptyset(&terme);
    sigaddset(&terme, SIGTERM);
    ASSERT_EQ(sigprocmask(SIG_BLOCK, &terme, &avant), 0);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    {
        const TArretSysteme garde;
        EXPECT_TRUE(TArretSysteme::Demande());
    }
    sigprocmask(SIG_SETMASK, &avant, nullptr);
}

} // namespace
