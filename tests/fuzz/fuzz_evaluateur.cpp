// fuzz-libs: core
// The formula evaluator on any formula, with a variable and a caller that resolves every other
// name: an Exception is its answer to a formula it refuses; a fault or anything else is a finding.

#include "Exceptions.h"
#include "U_Evaluateur.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille)
{
    if (Taille > 2048)
        return 0;
    TEvaluateur evaluateur;
    evaluateur.SetFormule(QString::fromUtf8(reinterpret_cast<const char*>(Donnees), static_cast<qsizetype>(Taille)));
    evaluateur.Variables().Add(QStringLiteral("X=12,5"));
    for (const bool resolus : {false, true}) {
        if (resolus)
            evaluateur.SetSurErreurConversion([](const QString& Nom) { return static_cast<double>(Nom.size()); });
        try {
            evaluateur.Calculer();
        } catch (const Exception&) {
            // A refused formula.
        }
    }
    return 0;
}
