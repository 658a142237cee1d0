#include "U_MajComptaAnciennes.h"

#include "TDateTime.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QList>
#include <QSet>

namespace {

const QString Alias = QStringLiteral("DB_MAJ_D_COMPTA");

QString Texte(const QString& Valeur)
{
    return ZUBValSQLJet::Texte(Valeur);
}

// One bank statement per reconciliation date of each journal: the lines of the open years, and
// those of the history after the end of the first open year.
class TRecupDateRappro : public TExecuter {
public:
    void Executer() override
    {
        const auto base = ConnexionDossierEtape(Alias, Param());
        TDateTime finExercice(0);
        {
            const QString table = ZUBBdd::ExisteTable(*base, QStringLiteral("PARAMETRE_COMPTA")) ? QStringLiteral("PARAMETRE_COMPTA")
                                                                                                 : QStringLiteral("PARAMETRE");
            const auto parametre = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT PAR_FIN_EX1 FROM ") + table, true);
            if (!parametre->Eof() && !parametre->Fields(0).IsNull())
                finExercice = parametre->Fields(0).AsDateTime();
        }
        QList<std::pair<TDateTime, QString>> releves;
        QSet<QString> vus;
        const auto ajouter = [&](const QString& Requete, bool ApresExercice) {
            const auto requete = ZUBBdd::CreerRequete(*base, Requete, true);
            for (requete->First(); !requete->Eof(); requete->Next()) {
                const TDateTime date = requete->Fields(0).AsDateTime();
                if (ApresExercice && !(date > finExercice))
                    continue;
                int annee = 0, mois = 0, jour = 0;
                DecodeDate(date, annee, mois, jour);
                const QString cle = QStringLiteral("%1-%2-%3#").arg(annee).arg(mois).arg(jour) + requete->Fields(1).AsString();
                if (vus.contains(cle))
                    continue;
                vus.insert(cle);
                releves.append({date, requete->Fields(1).AsString()});
            }
        };
        ajouter(QStringLiteral("SELECT DISTINCT L.LE_RAPP AS DATEREL, E.JNL_CODE FROM ECRITURE E INNER JOIN LIGNE_ECRITURE L ON E.ECR_CODE = "
                               "L.ECR_CODE WHERE (L.LE_RAPP <> 0)"),
                false);
        ajouter(QStringLiteral("SELECT DISTINCT L.HLE_RAPP AS DATEREL, E.JNL_CODE FROM HISTO_ECRITURE E INNER JOIN HISTO_LIGNE_ECRITURE L ON "
                               "E.HE_CODE = L.HE_CODE WHERE (L.HLE_RAPP <> 0)"),
                true);
        for (const auto& [date, journal] : releves) {
            int annee = 0, mois = 0, jour = 0;
            DecodeDate(date, annee, mois, jour);
            const QString serie = QStringLiteral("DATESERIAL(%1, %2, %3)").arg(annee).arg(mois).arg(jour);
            if (!ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT RBQ_CODE FROM RELEVE_BQ WHERE (JNL_CPT_CODE = %1) AND (RBQ_DATE = %2)").arg(Texte(journal), serie), true)
                     ->Eof())
                continue;
            ZUBBdd::ExecuterSQL(*base, QStringLiteral("INSERT INTO RELEVE_BQ (JNL_CPT_CODE, RBQ_DATE, RBQ_SOLDE) VALUES (%1, %2, 0)").arg(Texte(journal), serie));
        }
    }
};

// A property company declared on the 2072 with companies holding shares is on the normal regime.
class TMajRFSCI : public TExecuter {
public:
    void Executer() override
    {
        QString cabinet, dossier;
        ExtraireCodesCabinetDossier(Param(), cabinet, dossier);
        const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMMUN"), QStringLiteral("C_COMMUN.MDB"));
        const QString cle = QStringLiteral("((CAB_CODE = %1) AND (DOS_CODE = %2))").arg(Texte(cabinet), Texte(dossier));
        const auto profil = ZUBBdd::CreerRequete(*commun, QStringLiteral("SELECT PR_CODE FROM DOSSIER WHERE ") + cle, true);
        if (profil->Eof() || profil->Fields(0).AsString() != QLatin1String("SCI"))
            return;
        const auto base = ConnexionDossierEtape(Alias, Param());
        const auto choix = ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT EC_LIB FROM EXTRA_COMPTABLE WHERE (EC_CODE = \"72CA2172C\")"), true);
        const bool normal = (!choix->Eof() && choix->Fields(0).AsString() == QLatin1String("X"))
                            || !ZUBBdd::CreerRequete(*base, QStringLiteral("SELECT EC_CODE FROM EXTRA_COMPTABLE WHERE (EC_CODE LIKE \"72CA81°*\")"), true)->Eof();
        ZUBBdd::ExecuterSQL(*commun, QStringLiteral("UPDATE DOSSIER SET DOS_REG_FISC = \"%1\" WHERE ").arg(normal ? QStringLiteral("RN") : QStringLiteral("RS")) + cle);
    }
};

} // namespace

void EnregistrerMajComptaAnciennes()
{
    EnregistrerEtape<TRecupDateRappro>(QStringLiteral("TRecupDateRappro"));
    EnregistrerEtape<TMajRFSCI>(QStringLiteral("TMajRFSCI"));
}
