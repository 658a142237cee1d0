#include "U_GroupeEcritures.h"

#include "Exceptions.h"
#include "U_LigneMultiDossier.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryFile>

TGroupeEcritures::TGroupeEcritures(const QString& Repertoire, qsizetype TailleMemoire)
    : FRepertoire(Repertoire), FTailleMemoire(TailleMemoire)
{
}

TGroupeEcritures::~TGroupeEcritures() = default;

void TGroupeEcritures::Ajouter(const TLigneMultiDossier& Ligne, int LigneSource)
{
    if (!Ligne.AvecMontant)
        return;
    AjouterEnregistrementType2(FTampon, Ligne);
    FLignesSource.append(LigneSource);
    if (FTampon.size() >= FTailleMemoire)
        Deborder();
}

void TGroupeEcritures::Deborder()
{
    if (!FDebordement) {
        FDebordement = std::make_unique<QTemporaryFile>(QDir(FRepertoire).filePath(QStringLiteral("groupe_XXXXXX.tmp")));
        if (!FDebordement->open())
            throw EInOutError(QStringLiteral("Impossible de créer le fichier de travail dans \"%1\" : %2")
                                  .arg(FRepertoire, FDebordement->errorString()));
    }
    if (!FDebordement->seek(FTailleDebordement) || FDebordement->write(FTampon) != FTampon.size())
        throw EInOutError(QStringLiteral("Impossible d'écrire le fichier de travail \"%1\" : %2")
                              .arg(FDebordement->fileName(), FDebordement->errorString()));
    FTailleDebordement += FTampon.size();
    FTampon.resize(0);
}

bool TGroupeEcritures::EcrireDans(QIODevice& Sortie) const
{
    if (FTailleDebordement > 0) {
        if (!FDebordement->seek(0))
            return false;
        qint64 reste = FTailleDebordement;
        while (reste > 0) {
            const QByteArray tranche = FDebordement->read(qMin<qint64>(reste, 1 << 20));
            if (tranche.isEmpty() || Sortie.write(tranche) != tranche.size())
                return false;
            reste -= tranche.size();
        }
    }
    return Sortie.write(FTampon) == FTampon.size();
}

bool TGroupeEcritures::AjouterA(QByteArray& Octets) const
{
    if (FTailleDebordement == 0) {
        Octets += FTampon;
        return true;
    }
    QBuffer tampon(&Octets);
    return tampon.open(QIODevice::WriteOnly | QIODevice::Append) && EcrireDans(tampon);
}

void TGroupeEcritures::Vider()
{
    FTampon.resize(0);   // keeps the buffer's memory for the next group
    FTailleDebordement = 0;
    FLignesSource.resize(0);
}
