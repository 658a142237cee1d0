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
    qsizetype ecrit = 0; // the bytes of Ligne before it are in FOctets
    for (qsizetype i = 0; i < Ligne.size();) {
        const char c = Ligne[i];
        if (c != ' ' && c != Repli) {
            ++i;
            continue;
        }
        qsizetype run = 1;
        if (c == ' ')
            while (i + run < Ligne.size() && Ligne[i + run] == ' ' && run < 255) ++run;
        if (c == ' ' && run < RunMinimal) {
            i += run;
            continue;
        }
        FOctets.append(Ligne.sliced(ecrit, i - ecrit));
        FOctets.append(Repli).append(c == Repli ? '\0' : char(static_cast<unsigned char>(run)));
        i += run;
        ecrit = i;
    }
    FOctets.append(Ligne.sliced(ecrit));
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
    const QByteArrayView plie = QByteArrayView(FOctets).sliced(debut, fin - debut);
    QByteArray ligne;
    ligne.reserve(plie.size() * 4);
    for (qsizetype i = 0; i < plie.size();) {
        const qsizetype repli = plie.indexOf(Repli, i);
        if (repli < 0) {
            ligne.append(plie.sliced(i));
            break;
        }
        ligne.append(plie.sliced(i, repli - i));
        const int run = static_cast<unsigned char>(plie[repli + 1]);
        if (run == 0)
            ligne.append(Repli);
        else
            ligne.append(run, ' ');
        i = repli + 2;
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
