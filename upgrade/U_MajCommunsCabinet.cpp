#include "U_MajCommunsCabinet.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "TField.h"
#include "U_EtapesMiseAJour.h"
#include "U_ExecuterDB.h"
#include "U_InitialisationBases.h"
#include "U_ScriptMiseAJour.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBddJet.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>

namespace {

QString Texte(const QString& Valeur)
{
    return ZUBValSQLJet::Texte(Valeur);
}

QString Programme(const QString& Nom)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(Nom);
}

std::unique_ptr<TZUBDataBase> CommunsCompta()
{
    return ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMPTA"), QStringLiteral("C_COMPTA.MDB"));
}

class TAjouterFonctionTGED : public TExecuter {
public:
    void Executer() override
    {
        const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_GED"), QStringLiteral("C_COMMUN.MDB"));
        QStringList profils;
        {
            const auto requete = ZUBBdd::CreerRequete(
                *commun, QStringLiteral("SELECT DISTINCT SECU_CODE FROM SECURITE_FONCTION WHERE ((SECU_CODE <> \"ADMI\") AND (SECU_CODE <> \"RIEN\"))"), true);
            for (requete->First(); !requete->Eof(); requete->Next())
                profils << requete->Fields(0).AsString();
        }
        for (const QString& profil : profils)
            if (ZUBBdd::CreerRequete(*commun, QStringLiteral("SELECT SECU_CODE FROM SECURITE_FONCTION WHERE ((SECU_CODE = %1) AND (FONC_CODE = \"TGED\"))")
                                                  .arg(Texte(profil)),
                                     true)
                    ->Eof())
                ZUBBdd::ExecuterSQL(*commun, QStringLiteral("INSERT INTO SECURITE_FONCTION (SECU_CODE, FONC_CODE) VALUES (%1, \"TGED\")").arg(Texte(profil)));
    }
};

// Loaded once, from the keyword files delivered in the program folder.
class TMajMirf : public TExecuterDB {
public:
    void Executer() override
    {
        const auto compta = CommunsCompta();
        if (!ZUBBdd::CreerRequete(*compta, QStringLiteral("SELECT MI_TYPE FROM MIRF"), true)->Eof())
            return;
        QStringList requetes;
        QSet<QString> vues;
        for (const char* type : {"AVOIR", "DATE", "HT", "PIECE", "SEPFACT", "TTC", "TVA"}) {
            const QString fichier = Programme(QStringLiteral("MIRF_") + QString::fromLatin1(type));
            if (!QFile::exists(fichier))
                continue;
            QStringList mots = LireLignesAnsi(fichier);
            mots.sort(Qt::CaseInsensitive);
            for (const QString& mot : mots) {
                const QString cle = QString::fromLatin1(type) + u'\t' + mot.toUpper();
                if (mot.isEmpty() || vues.contains(cle))
                    continue;
                vues.insert(cle);
                requetes << QStringLiteral("INSERT INTO MIRF (MI_TYPE, MI_VALEUR) VALUES (%1, %2)").arg(Texte(QString::fromLatin1(type)), Texte(mot));
            }
        }
        TZUBBlocTransactionnel bloc(*compta);
        for (const QString& requete : requetes)
            ZUBBdd::ExecuterSQL(*compta, requete);
        bloc.Valider();
    }
};

// The fields of a category line: label, roots and plan, separated by ";" (or ","), the
// comma-separated roots between double quotes; blanks inside a label do not separate.
QStringList ChampsCategorie(const QString& Ligne)
{
    QStringList champs;
    QString champ;
    bool entreGuillemets = false;
    for (const QChar c : Ligne) {
        if (c == u'"')
            entreGuillemets = !entreGuillemets;
        else if ((c == u';' || c == u',') && !entreGuillemets) {
            champs << champ.trimmed();
            champ.clear();
        } else
            champ += c;
    }
    champs << champ.trimmed();
    return champs;
}

// The categories of accounts delivered in the data file: a new category is added with the roots
// its plan knows, a category with roots gets the delivered ones, one left without roots by the
// firm stays so. A root the plan does not know is reported and left out.
class TMajCategorie : public TExecuterDB {
public:
    void Executer() override
    {
        const TSectionDonnees section = LireSectionDonnees(LireLignesAnsi(Donnees), QStringLiteral("CATEGORIE"));
        if (!section.Trouvee)
            throw EGestion(QStringLiteral("Section \"%1\" non trouvée !").arg(QStringLiteral("CATEGORIE")));
        const auto commun = ConnexionCommunEtape(QStringLiteral("DB_MAJ_C_COMMUN"), QStringLiteral("C_COMMUN.MDB"));
        const QString colonnes = QString(section.Champs).replace(u';', u',');
        QStringList requetes;
        for (const QString& ligne : section.Lignes) {
            const QStringList champs = ChampsCategorie(ligne);
            if (champs.size() < 3)
                continue;
            const QString& libelle = champs[0];
            const QString plan = champs[2];
            if (ZUBBdd::CreerRequete(*commun, QStringLiteral("SELECT PR_CODE FROM PLAN_REFERENCE WHERE PR_CODE = %1").arg(Texte(plan)), true)->Eof())
                continue;
            const QString condition = QStringLiteral("CAT_LIB = %1 AND PR_CODE = %2").arg(Texte(libelle), Texte(plan));
            const auto existante = ZUBBdd::CreerRequete(*commun, QStringLiteral("SELECT CAT_RACINES FROM CATEGORIE WHERE ") + condition, true);
            if (!existante->Eof() && existante->Fields(0).AsString().isEmpty())
                continue;
            const QString racines = RacinesValides(*commun, champs[1].split(u','), libelle, plan).join(u',');
            if (racines.isEmpty())
                continue;
            requetes << (existante->Eof() ? QStringLiteral("INSERT INTO CATEGORIE (%1) VALUES (%2, %3, %4)").arg(colonnes, Texte(libelle), Texte(racines), Texte(plan))
                                          : QStringLiteral("UPDATE CATEGORIE SET CAT_RACINES = %1 WHERE ").arg(Texte(racines)) + condition);
        }
        TZUBBlocTransactionnel bloc(*commun);
        for (const QString& requete : requetes)
            ZUBBdd::ExecuterSQL(*commun, requete);
        bloc.Valider();
    }

private:
    static QStringList RacinesValides(TZUBDataBase& Commun, const QStringList& Racines, const QString& Libelle, const QString& Plan)
    {
        QStringList reference;
        const auto requete = ZUBBdd::CreerRequete(Commun, QStringLiteral("SELECT RR_RAC FROM RACINE_REFERENCE WHERE PR_CODE = %1").arg(Texte(Plan)), true);
        for (requete->First(); !requete->Eof(); requete->Next())
            reference << requete->Fields(0).AsString();
        QStringList valides;
        for (const QString& racine : Racines) {
            const QString r = racine.trimmed();
            if (r.isEmpty())
                continue;
            const bool connue = std::any_of(reference.begin(), reference.end(), [&](const QString& R) { return !R.isEmpty() && r.startsWith(R); });
            if (connue)
                valides << r;
            else
                ZUBLog::Signaler(QStringLiteral("TMajCategorie : Racine \"%1\" non trouvée pour la catégorie \"%2\" dans le plan de référence \"%3\"")
                                     .arg(r, Libelle, Plan));
        }
        return valides;
    }
};

class TMajMenuComplementaire : public TExecuter {
public:
    void Executer() override
    {
        for (const char* nom : {"complementcompta.zub", "ComplementPaie.zub"}) {
            const QString cible = ZUBBddJetFichiers::Local(CheminWindows::Joindre(InitialisationBases().RepertoireCommun(), QString::fromLatin1(nom)));
            const QString source = Programme(QString::fromLatin1(nom));
            if (QFile::exists(cible) || !QFile::exists(source))
                continue;
            if (!QFile::rename(source, cible) && !(QFile::copy(source, cible) && QFile::remove(source)))
                throw EGestion(QStringLiteral("Déplacement de \"%1\" vers \"%2\" impossible").arg(source, cible));
        }
    }
};

// A copy that cannot be taken does not keep the base from being compacted.
class TMajCompacterBase : public TExecuterDB {
public:
    void Executer() override
    {
        const QString copie = ZUBBddJetFichiers::Local(ZUBBddJetFichiers::ChangerExtension(Param(), QStringLiteral(".AOK")));
        if ((QFile::exists(copie) && !QFile::remove(copie)) || !QFile::copy(ZUBBddJetFichiers::Local(Param()), copie))
            ZUBLog::Signaler(QStringLiteral("TMajCompacterBase : copie \"%1\" non effectuée").arg(copie));
        ZUBBddJet::CompacterBase(Param(), QString());
    }
};

} // namespace

void EnregistrerMajCommunsCabinet()
{
    EnregistrerEtape<TAjouterFonctionTGED>(QStringLiteral("TAjouterFonctionTGED"));
    EnregistrerEtape<TMajMirf>(QStringLiteral("TMajMirf"));
    EnregistrerEtape<TMajCategorie>(QStringLiteral("TMajCategorie"));
    EnregistrerEtape<TMajMenuComplementaire>(QStringLiteral("TMajMenuComplementaire"));
    EnregistrerEtape<TMajCompacterBase>(QStringLiteral("TMajCompacterBase"));
}
