/*
 * Finds the employees whose activity began or ended around the start of 2012 and marks
 * establishments so that their pay is worked out again. A dossier's base is first opened through
 * Connecter; Salaries and RecalculerBulletins then work on the alias they receive, so that alias
 * must already be connected. Salaries only reads, while RecalculerBulletins writes to
 * ETABLISSEMENT. The step registered at the end of the file calls none of them: it leaves a line
 * in the log and the base untouched.
 */
#include "U_MajFillon.h"

#include "EGestion.h"
#include "TDateTime.h"
#include "U_ExecuterDB.h"
#include "U_PaieSQL.h"
#include "U_UtilsDiversBdd.h"
#include "U_UtilsDiversExecuter.h"
#include "U_UtilsGestion_MotsDePasse.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBFormater.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QFileInfo>

const char* const TMajFillon2011::Titre = "Réduction Fillon annualisée 2012";
const char* const TMajFillon2011::TitreEdition = "Salariés ayant une date de début et/ou de fin d'activité.";
const char* const TMajFillon2011::EnTeteListe =
    "Les salariés suivants ont une date de début et/ou de fin d'activité depuis le 1er janvier 2012 (décembre 2011 "
    "en décalage de paie).";
const char* const TMajFillon2011::DemandeVerification =
    "Veuillez vérifier la réduction fillon. Assurez-vous d'avoir renseigné pour les salariés ci-dessous, dans "
    "l'onglet \"Exonérations\" :";

int TMajFillon2011::AnneeBase(const QString& CheminBase)
{
    // Cutting at the backslash and then at the slash accepts both Windows and local paths. A name
    // without a dot is kept whole by the next line.
    QString nom = CheminBase.section(u'\\', -1).section(u'/', -1);
    nom = nom.left(nom.indexOf(u'.') < 0 ? nom.size() : nom.indexOf(u'.'));
    bool ok = false;
    const int annee = nom.right(4).toInt(&ok);
    // right(4) returns a shorter name whole, so "123" would convert to a number; the length test
    // turns it into 0.
    return ok && nom.size() >= 4 ? annee : 0;
}

void TMajFillon2011::Connecter(TZUBDataBase& Base, const QString& CheminBase)
{
    try {
        QString cabinet, dossier;
        ExtraireCodesCabinetDossier(CheminBase, cabinet, dossier);
        // A refusal by InitBDDDossier, an alias left unconnected and a caught Exception all end in
        // the same EGestion; the detail of the exception goes to the log only.
        if (InitBDDDossier(cabinet, dossier, &Base, false, CheminBase) && Base.Connected()) return;
    } catch (const Exception& e) {
        ZUBLog::Signaler(e.Message());
    }
    throw EGestion(QStringLiteral("Erreur de connexion à la base %1 !").arg(CheminBase));
}

QStringList TMajFillon2011::Salaries(const QString& Alias, const QString& CodeDossier)
{
    const QString table = ObtenirNomTableParametre(Alias);
    const auto parametre = ZUBBdd::CreerRequete(Alias, QStringLiteral("SELECT PAR_PAIE_DECAL FROM ") + table, true);
    parametre->First();
    // An empty parameter table counts as pay that is not shifted.
    const bool decalee = !parametre->Eof() && parametre->FieldByName(QStringLiteral("PAR_PAIE_DECAL")).AsBoolean();
    // The bounds are written as the arguments of DATESERIAL, and both ends belong to the window.
    // With shifted pay an entry on 15 December 2011 is listed and one on 10 February 2012 is not;
    // without it, the reverse.
    const QString debut = decalee ? QStringLiteral("2011, 12, 1") : QStringLiteral("2012, 1, 1");
    const QString fin = decalee ? QStringLiteral("2012, 1, 31") : QStringLiteral("2012, 2, 29");
    // The join gives one row per activity, so an employee with two activities in the window
    // appears on two lines.
    const auto salaries = ZUBBdd::CreerRequete(
        Alias,
        QStringLiteral("SELECT ACTIVITE.ETA_CODE, ACTIVITE.SAL_CODE, ACT_DATE_ENT, ACT_DATE_SOR, SAL_NOM, SAL_NOM_MAR, "
                       "SAL_PRE FROM SALARIE INNER JOIN ACTIVITE ON SALARIE.SAL_CODE = ACTIVITE.SAL_CODE WHERE "
                       "((ACT_DATE_ENT >= DATESERIAL(%1)) AND (ACT_DATE_ENT <= DATESERIAL(%2))) OR ((ACT_DATE_SOR >= "
                       "DATESERIAL(%1)) AND (ACT_DATE_SOR <= DATESERIAL(%2)))")
            .arg(debut, fin),
        true);
    QStringList lignes;
    for (salaries->First(); !salaries->Eof(); salaries->Next()) {
        const auto texte = [&](const char* Champ) { return salaries->FieldByName(QLatin1String(Champ)).AsString(); };
        const QString etablissement = texte("ETA_CODE") == QLatin1String("#DOS") ? CodeDossier : texte("ETA_CODE");
        QString ligne = etablissement + QStringLiteral(" / ") + texte("SAL_CODE") + u' '
                        + (texte("SAL_PRE").trimmed() + u' ' + texte("SAL_NOM_MAR").trimmed()).left(50)
                        + QStringLiteral(" Activité du ")
                        + ZUBFormater::Date(salaries->FieldByName(QStringLiteral("ACT_DATE_ENT")).AsDateTime());
        const TDateTime sortie = salaries->FieldByName(QStringLiteral("ACT_DATE_SOR")).AsDateTime();
        // A zero date means no end of activity, and the line then stops at the start date.
        if (sortie.Valeur != 0) ligne += QStringLiteral(" au ") + ZUBFormater::Date(sortie);
        lignes << ligne;
    }
    if (lignes.isEmpty())
        lignes << QStringLiteral("Aucun salarié n'a de date de début et/ou de fin d'activité depuis le 1er janvier 2012.");
    return lignes;
}

void TMajFillon2011::RecalculerBulletins(const QString& Alias)
{
    const auto etablissements = ZUBBdd::CreerRequete(Alias, QStringLiteral("SELECT * FROM ETABLISSEMENT"), true);
    QList<std::pair<QString, QString>> marques;
    // The codes and new marks are gathered before the first UPDATE, so the table is not changed
    // while it is being walked. The mark keeps the characters from the third to the twelfth:
    // "ABCDEF" becomes "XXCDEF", and an empty value becomes "XX".
    for (etablissements->First(); !etablissements->Eof(); etablissements->Next())
        marques.append({etablissements->FieldByName(QStringLiteral("ETA_CODE")).AsString(),
                        QStringLiteral("XX") + etablissements->FieldByName(QStringLiteral("ETA_AVANC")).AsString().mid(2, 10)});
    for (const auto& [code, avancement] : marques)
        ZUBBdd::ExecuterSQL(Alias, QStringLiteral("UPDATE ETABLISSEMENT SET ETA_AVANC = %1 WHERE (ETA_CODE = %2)")
                                       .arg(ZUBValSQLJet::Texte(avancement), ZUBValSQLJet::Texte(code)));
}

namespace {

// Stands in for the window when the program has none; Param() is quoted in the log as the base
// concerned.
class TMajFillon2011SansFenetre : public TExecuter {
public:
    void Executer() override
    {
        ZUBLog::Ecrire(QStringLiteral("TMajFillon2011"), QStringLiteral("Executer"),
                       QStringLiteral("base \"%1\" : la fenêtre \"%2\" n'a pas été affichée (programme sans fenêtre), aucun "
                                      "établissement n'est marqué pour le recalcul des bulletins")
                           .arg(Param(), QString::fromUtf8(TMajFillon2011::Titre)));
    }
};

} // namespace

void EnregistrerEtapeMajFillon2011SansFenetre()
{
    EnregistrerClasseExecuter<TMajFillon2011SansFenetre>(QStringLiteral("TMajFillon2011"));
}
