// The generators' export mode: a validated entry is appended to the interface file.

#include "U_GenEcrExport.h"

#include "D_BDDCompta.h"
#include "U_UtilsGestion_Acces.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBTable.h"

#include <QStringList>

// Builds all the records of an entry in memory, then hands them to AjouterBlocIN in one call, so
// an exception while a line is laid out leaves none of the entry in the file. The journal is
// looked up once for the whole entry, the labels line by line.
void ExporterEcritureIN(const QString& Fichier, const TEcriture& Ecriture, std::vector<TLigneEcriture>& Lignes)
{
    TDataModuleBDDCompta& dm = DataModuleBDDCompta();
    QChar nature = u'O';
    bool journalTrouve = false;
    // Without a connected dossier or an active table the search is skipped, and "O" stays.
    if (dm.DatabaseD_COMPTA().Connected()) {
        TZUBTable& journaux = dm.TableJOURNAL();
        if (journaux.Active() && journaux.FindKey({Variant(Ecriture.JNL_CODE)})) {
            const QString texte = journaux.FieldByName(QStringLiteral("JNL_NATURE")).AsString();
            nature = texte.isEmpty() ? u'O' : texte[0];
            journalTrouve = true;
        }
    }
    QStringList enregistrements{QStringLiteral("1")};
    for (TLigneEcriture& ligne : Lignes) {
        QString libelle = journalTrouve ? LibelleCompte(ligne.CPT_CODE, 0) : QString();
        // "401DUP;Dupont" becomes account "401DUP" and label "Dupont". This comes before the
        // record is made, which would otherwise write the label into the account field.
        const int separateur = ligne.CPT_CODE.indexOf(u';');
        if (libelle.isEmpty() && separateur >= 0) {
            libelle = ligne.CPT_CODE.mid(separateur + 1);
            ligne.CPT_CODE = ligne.CPT_CODE.left(separateur);
        }
        enregistrements << EnregistrementLigneIN(Ecriture, ligne, nature, libelle);
        if (ligne.ListeAnalytique)
            for (int i = 0; i < ligne.ListeAnalytique->Count(); ++i)
                enregistrements << EnregistrementAnalytiqueIN(Ecriture, ligne, ligne.ListeAnalytique->LAnalytique(i));
    }
    enregistrements << QStringLiteral("3");
    AjouterBlocIN(Fichier, enregistrements);
}
