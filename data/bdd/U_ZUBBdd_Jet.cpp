// The database helpers that go through the Access file engine.
#include "U_ZUBBdd.h"

#include "TMemDataSet.h"
#include "U_ZUBBddJet.h"
#include "U_ZUBMoteurDAO.h"

// Reads the table's field definitions through a DAO engine made for this call. The field name is
// matched without regard to case, and a table without the field raises EDatabaseError once the
// database is closed.
int ZUBBdd::RecupererLongueurChamp(const QString& CheminBase, const QString& Table, const QString& Champ)
{
    std::unique_ptr<TMoteurDAO> moteur = ZUBBddJet::CreerMoteur();
    std::unique_ptr<TBaseDAO> base = moteur->OpenDataBase(CheminBase);
    // -1 marks a field not found, since a Size of 0 is returned as an answer.
    int taille = -1;
    for (const TBaseDAO::TChampDAO& champ : base->Fields(Table))
        if (champ.Name.compare(Champ, Qt::CaseInsensitive) == 0)
            taille = champ.Size;
    base->Close();
    LibererMoteur(std::move(moteur));
    if (taille < 0)
        throw EDatabaseError(QStringLiteral("Le champ \"%1\" n'existe pas dans la table \"%2\" de la base \"%3\"")
                                 .arg(Champ, Table, CheminBase));
    return taille;
}

void ZUBBdd::LibererMoteur(std::unique_ptr<TMoteurDAO> Moteur)
{
    Moteur.reset();
}
