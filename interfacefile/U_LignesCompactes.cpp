#include "U_LignesCompactes.h"

#include "CodePage.h"

namespace {

// A run of blanks is folded into the byte Repli and its length (1 to 255); a byte Repli of the
// line itself becomes Repli and 0.
constexpr char Repli = '\0';
// Shorter runs stay as they are: folded they would take as much room.
constexpr qsizetype RunMinimal = 3;

} // namespace

void TLignesCompactes::Ajouter(QByteArrayView Ligne)
{
    FDebuts.push_back(FOctets.size());
    for (qsizetype i = 0; i < Ligne.size();) {
        const char c = Ligne[i];
        if (c == Repli) {
            FOctets.append(Repli).append('\0');
            ++i;
            continue;
        }
        qsizetype run = 0;
        while (c == ' ' && i + run < Ligne.size() && Ligne[i + run] == ' ' && run < 255) ++run;
        if (run >= RunMinimal) {
            FOctets.append(Repli).append(char(static_cast<unsigned char>(run)));
            i += run;
        } else {
            FOctets.append(c);
            ++i;
        }
    }
}

void TLignesCompactes::Vider()
{
    FOctets = QByteArray();
    FDebuts = {};
}

QByteArray TLignesCompactes::Octets(qsizetype I) const
{
    const qsizetype debut = FDebuts[std::size_t(I)];
    const qsizetype fin = I + 1 < Nombre() ? FDebuts[std::size_t(I + 1)] : FOctets.size();
    QByteArray ligne;
    ligne.reserve(fin - debut);
    for (qsizetype i = debut; i < fin; ++i) {
        if (FOctets[i] != Repli) {
            ligne.append(FOctets[i]);
            continue;
        }
        const int run = static_cast<unsigned char>(FOctets[++i]);
        if (run == 0)
            ligne.append(Repli);
        else
            ligne.append(run, ' ');
    }
    return ligne;
}

bool TLignesCompactes::CommencePar(qsizetype I, char C) const
{
    const qsizetype debut = FDebuts[std::size_t(I)];
    const qsizetype fin = I + 1 < Nombre() ? FDebuts[std::size_t(I + 1)] : FOctets.size();
    if (debut == fin) return false;
    if (FOctets[debut] != Repli) return FOctets[debut] == C;
    return C == (FOctets[debut + 1] == 0 ? Repli : ' ');
}

QString TLignesCompactes::Ligne(qsizetype I) const
{
    return CodePage::DecoderAnsi(Octets(I));
}
