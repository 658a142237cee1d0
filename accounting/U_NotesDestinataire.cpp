/*
 * Reads a recipient's settings from the commons and reads or writes his notes in the dossier,
 * through two tables of the same name told apart only by the database passed to
 * TableDestinataires. Each call opens its own table object and releases it on return, so no row
 * stays in edit between a read and a save.
 */
#include "U_NotesDestinataire.h"

#include "U_ZUBBdd.h"
#include "U_ZUBTable.h"
#include "U_ZUBType.h"
#include "Variant.h"

namespace {

std::unique_ptr<TZUBTable> TableDestinataires(const QString& Base)
{
    return ZUBBdd::CreerTable(Base, QStringLiteral("DESTINATAIRE_NOTE"), QStringLiteral("PrimaryKey"));
}

} // namespace

TDestinataireNote LireDestinataireNote(const QString& Code)
{
    TDestinataireNote destinataire;
    auto table = TableDestinataires(QStringLiteral("DB_C_COMPTA"));
    // The key is the recipient's code alone; without a row, the defaults are returned with Trouve
    // false.
    if (!table->FindKey({Variant(Code)}))
        return destinataire;
    destinataire.Trouve = true;
    destinataire.Libelle = table->FieldByName(QStringLiteral("DN_LIB")).AsString().trimmed();
    destinataire.AlimAuto = table->FieldByName(QStringLiteral("DN_ALIM_AUTO")).AsBoolean();
    destinataire.AlimCalc = table->FieldByName(QStringLiteral("DN_ALIM_CALC")).AsBoolean();
    destinataire.Modele = table->FieldByName(QStringLiteral("DN_MODEL")).AsString().trimmed();
    return destinataire;
}

QString ChampNoteDestinataire(int Exercice)
{
    if (Exercice == 0)
        return QStringLiteral("DN_N");
    if (Exercice == 10)
        return QStringLiteral("DN_NP1");
    // Exercise 2 gives DN_NM2; the number is not checked.
    return QStringLiteral("DN_NM") + QString::number(Exercice);
}

QString LireNoteDestinataire(int Exercice, const QString& Code)
{
    auto table = TableDestinataires(QStringLiteral("DB_D_COMPTA"));
    if (!table->FindKey({Variant(Code)}))
        return QString();
    return ZUBMemo::Formater(table->FieldByName(ChampNoteDestinataire(Exercice)).AsString());
}

void EnregistrerNoteDestinataire(int Exercice, const QString& Code, const QString& Note)
{
    // Earlier exercises can be read but not changed.
    if (Exercice != 0 && Exercice != 10)
        return;
    auto table = TableDestinataires(QStringLiteral("DB_D_COMPTA"));
    // An existing row is edited so that its notes for other exercises are kept.
    if (table->FindKey({Variant(Code)})) {
        ZUBBdd::EditerEnreg(*table);
    } else {
        ZUBBdd::AjouterEnreg(*table, -1);
        table->FieldByName(QStringLiteral("DN_CODE")).SetAsString(Code);
    }
    table->FieldByName(ChampNoteDestinataire(Exercice)).SetAsString(Note);
    ZUBBdd::ValiderEnreg(*table);
}
