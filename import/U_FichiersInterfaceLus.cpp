#include "U_FichiersInterfaceLus.h"

TFichierInterfaceLu LireFichierInterface(const QString& Fichier)
{
    TFichierInterfaceLu lu;
    lu.Lignes.Lire(Fichier, Fichier, TLignesFichier::TRetours::Un, [&lu](QByteArrayView Ligne, qsizetype) {
        lu.Empreintes.push_back(RegleLignesUneFois ? EmpreinteEnregistrement(Ligne) : TEmpreinteLigne{});
    });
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
