#include "U_NoteEcriture.h"
#include "D_BDDCommun.h"
#include "U_IntegrationDonneesWeb_Outils.h"

#include "EGestion.h"
#include "SysUtils.h"
#include "U_UtilsDivers.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBBdd.h"
#include "U_ZUBTable.h"

namespace {

}  // namespace

const QStringList& TNoteEcriture::Sujets()
{
    static const QStringList sujets = {QStringLiteral("Ecriture incorrecte"),
                                       QStringLiteral("Ecriture à supprimer"),
                                       QStringLiteral("Numéro de compte erroné"),
                                       QStringLiteral("Numéro de pièce incorrect ou manquant"),
                                       QStringLiteral("Débit à la place de crédit"),
                                       QStringLiteral("Crédit à la place de débit"),
                                       QStringLiteral("Plan comptable"),
                                       QStringLiteral("Lignes de relevés bancaires non affectés")};
    return sujets;
}

void TNoteEcriture::Preparer(int EcrCode)
{
    FEcrCode = EcrCode;
    FTaCode = EcrCode == 0 ? 0
                           : ZUBBdd::RecupererValeurChampInteger(AliasBDDDossierCompta, QStringLiteral("TACHE"), QStringLiteral("ECR_CODE"),
                                                                 EcrCode, QStringLiteral("TA_CODE"));
    FSujet = Sujets().first();
    FNote.clear();
    FTermine = false;
    if (FTaCode == 0)
        return;
    auto table = ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("TACHE"), QStringLiteral("PrimaryKey"));
    if (!table->FindKey({Variant(FTaCode)}))
        throw EGestion(Format(QStringLiteral("Tache %d introuvable !"), {FTaCode}));
    FSujet = table->FieldByName(QStringLiteral("TA_SUJET")).AsString();
    FNote = table->FieldByName(QStringLiteral("TA_NOTE")).AsString();
    FTermine = table->FieldByName(QStringLiteral("TA_TERMINE")).AsBoolean();
}

void TNoteEcriture::Enregistrer(const QString& Sujet, const QString& Note, bool Termine)
{
    auto table = ZUBBdd::CreerTable(AliasBDDDossierCompta, QStringLiteral("TACHE"), QStringLiteral("PrimaryKey"));
    if (FTaCode != 0) {
        if (!table->FindKey({Variant(FTaCode)}))
            throw EGestion(Format(QStringLiteral("Tache %d introuvable !"), {FTaCode}));
        ZUBBdd::EditerEnreg(*table);
        table->FieldByName(QStringLiteral("TA_SUJET")).SetAsString(Sujet);
        table->FieldByName(QStringLiteral("TA_NOTE")).SetAsString(Note);
        table->FieldByName(QStringLiteral("TA_TERMINE")).SetAsBoolean(Termine);
        ZUBBdd::ValiderEnreg(*table);
        ZUBBdd::ExecuterSQL(CopieWeb(), Format(QStringLiteral("UPDATE TACHE SET ta_sujet = %s, ta_note = %s, ta_termine = %d WHERE "
                                                              "(ta_code = %d)"),
                                               {TexteCopieWeb(Sujet), TexteCopieWeb(Note), Termine ? 1 : 0, FTaCode}));
    } else {
        ZUBBdd::AjouterEnreg(*table, -1);
        table->FieldByName(QStringLiteral("TA_DATE_CREATION")).SetAsDateTime(Date());
        table->FieldByName(QStringLiteral("TA_SUJET")).SetAsString(Sujet);
        table->FieldByName(QStringLiteral("TA_NOTE")).SetAsString(Note);
        table->FieldByName(QStringLiteral("TA_TERMINE")).SetAsBoolean(false);
        table->FieldByName(QStringLiteral("TA_AVANCEMENT")).SetAsInteger(0);
        table->FieldByName(QStringLiteral("TA_CATEGORIE")).SetAsString(QStringLiteral("Client"));
        table->FieldByName(QStringLiteral("ECR_CODE")).SetAsInteger(FEcrCode);
        table->FieldByName(QStringLiteral("ZUB_CODE")).SetAsInteger(0);
        ZUBBdd::ValiderEnreg(*table);
        FTaCode = table->FieldByName(QStringLiteral("TA_CODE")).AsInteger();
        ZUBBdd::ExecuterSQL(CopieWeb(), Format(QStringLiteral("INSERT INTO TACHE (ta_code, ta_date_creation, ta_sujet, ta_note, "
                                                              "ta_termine, ecr_code, ta_categorie, zub_code) VALUES (%d, %s, %s, "
                                                              "%s, %d, %d, %s, %d)"),
                                               {FTaCode, DateCopieWeb(Date()), TexteCopieWeb(Sujet), TexteCopieWeb(Note), 0,
                                                FEcrCode, TexteCopieWeb(QStringLiteral("Client")), 0}));
    }
    FSujet = Sujet;
    FNote = Note;
    FTermine = Termine;
}
