#include "U_FichiersInterfaceLus.h"

#include "ErreurSysteme.h"
#include "Exceptions.h"

#include <QFile>

#include <cerrno>

TFichierInterfaceLu LireFichierInterface(const QString& Fichier)
{
    QFile fichier(Fichier);
    errno = 0;
    if (!fichier.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : %2").arg(Fichier, CauseErreurSysteme(ErreurSystemeOuES())));
    TFichierInterfaceLu lu;
    lu.Contenu.resize(fichier.size());
    errno = 0;
    if (fichier.read(lu.Contenu.data(), lu.Contenu.size()) != lu.Contenu.size() || !fichier.atEnd())
        throw EInOutError(QStringLiteral("Erreur de lecture du fichier \"%1\" : %2").arg(Fichier, CauseErreurSysteme(ErreurSystemeOuES())));
    const QByteArrayView contenu(lu.Contenu);
    for (qsizetype debut = 0; debut < contenu.size();) {
        qsizetype fin = contenu.indexOf('\n', debut);
        if (fin < 0) fin = contenu.size();
        QByteArrayView ligne = contenu.sliced(debut, fin - debut);
        if (ligne.endsWith('\r')) ligne.chop(1);
        lu.Lignes << ligne;
        debut = fin + 1;
    }
    lu.Empreintes = EmpreintesLignes(lu.Lignes);
    return lu;
}

TFichiersInterfaceLus::TFichiersInterfaceLus(const QStringList& Fichiers) : FFichiers(Fichiers)
{
    // The first file is read while its dossier opens.
    if (!FFichiers.isEmpty()) LireEnAvance(FFichiers.constFirst());
}

void TFichiersInterfaceLus::LireEnAvance(const QString& Fichier)
{
    FAttendu = Fichier;
    FLecture = std::async(std::launch::async, LireFichierInterface, Fichier);
}

TFichiersInterfaceLus::~TFichiersInterfaceLus()
{
    Attendre();
}

void TFichiersInterfaceLus::Attendre()
{
    // A file read ahead that nobody takes is forgotten with what its reading met.
    if (FLecture.valid()) FLecture.wait();
    FLecture = {};
    FAttendu.clear();
}

TFichierInterfaceLu TFichiersInterfaceLus::Prendre(const QString& Fichier)
{
    TFichierInterfaceLu lu;
    if (FLecture.valid() && FAttendu == Fichier) {
        FAttendu.clear();
        lu = FLecture.get();
    } else {
        Attendre();
        lu = LireFichierInterface(Fichier);
    }
    const qsizetype suivant = FFichiers.indexOf(Fichier) + 1;
    if (suivant > 0 && suivant < FFichiers.size()) LireEnAvance(FFichiers[suivant]);
    return lu;
}
