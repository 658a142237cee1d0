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
    const auto ajouter = [&lu](QByteArrayView Ligne) {
        if (Ligne.endsWith('\r')) Ligne.chop(1);
        lu.Lignes.Ajouter(Ligne);
        lu.Empreintes.push_back(RegleLignesUneFois ? EmpreinteEnregistrement(Ligne) : TEmpreinteLigne{});
    };
    // Read by blocks, never whole: the lines are held folded only.
    QByteArray debutLigne;
    for (;;) {
        errno = 0;
        const QByteArray bloc = fichier.read(1 << 20);
        if (fichier.error() != QFileDevice::NoError)
            throw EInOutError(QStringLiteral("Erreur de lecture du fichier \"%1\" : %2").arg(Fichier, CauseErreurSysteme(ErreurSystemeOuES())));
        if (bloc.isEmpty()) break;
        debutLigne += bloc;
        qsizetype debut = 0;
        for (qsizetype fin; (fin = debutLigne.indexOf('\n', debut)) >= 0; debut = fin + 1)
            ajouter(QByteArrayView(debutLigne).sliced(debut, fin - debut));
        debutLigne.remove(0, debut);
    }
    if (!debutLigne.isEmpty()) ajouter(debutLigne);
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
