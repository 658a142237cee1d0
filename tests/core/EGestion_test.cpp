#include "EGestion.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <system_error>

// What a user reads of any exception: the program's own message, memory or threads exhausted said
// in French rather than in the library's words, any other exception's text as it is.
TEST(MessageException, LesEpuisementsSontDitsEnFrancais)
{
    struct Cas {
        std::exception_ptr Exception;
        QString Debut;
    };
    const Cas cas[] = {
        {std::make_exception_ptr(EGestion(QStringLiteral("Compte inconnu"))), QStringLiteral("Compte inconnu")},
        {std::make_exception_ptr(std::bad_alloc()), QStringLiteral("Mémoire insuffisante : ")},
        {std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again))),
         QStringLiteral("Ressources insuffisantes : ")},
        {std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::invalid_argument), "verrou")),
         QStringLiteral("verrou: ")},
        {std::make_exception_ptr(std::runtime_error("autre")), QStringLiteral("autre")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Debut.toStdString());
        try {
            std::rethrow_exception(c.Exception);
        } catch (const std::exception& e) {
            EXPECT_TRUE(MessageException(e).startsWith(c.Debut)) << MessageException(e).toStdString();
        }
    }
}
