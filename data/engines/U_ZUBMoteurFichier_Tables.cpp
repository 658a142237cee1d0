// Creating and dropping tables, and bringing the database's structure up to date with what the
// file holds after tables were created or altered.

#include "U_ZUBMoteurFichier.h"

#include "JetRequete.h"
#include "SysUtils.h"
#include "TField.h"
#include "TIndexDef.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"

#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>

namespace {

struct TColonne {
    QString Nom;
    TFieldType Type;
    int Taille;
};

QList<TColonne> ColonnesDe(TZUBDataSet& Source)
{
    QList<TColonne> colonnes;
    if (!Source.FieldDefs().empty()) {
        for (const TFieldDef& definition : Source.FieldDefs())
            colonnes.append({definition.Name, definition.DataType, definition.Size});
        return colonnes;
    }
    for (int i = 0; i < Source.FieldCount(); ++i)
        if (!Source.EstChampCalcule(Source.Fields(i)))
            colonnes.append({Source.Fields(i).FieldName(), Source.Fields(i).DataType(), Source.Fields(i).Size()});
    return colonnes;
}

// Text columns of a table made at run time default to the empty text: a row added without them
// holds '' as the dataset's own fields do, never NULL.
bool EstTexte(TFieldType Type)
{
    return Type == ftString || Type == ftWideString || Type == ftMemo || Type == ftWideMemo;
}

QString ListeChampsSQL(const QString& Champs)
{
    return QString(Champs).replace(u';', u',');
}

// The field type a column is described with; amounts are the structure's DECIMAL.
TFieldType TypeStructure(JetType Type)
{
    switch (Type) {
    case JetType::Entier: return ftInteger;
    case JetType::Reel: return ftFloat;
    case JetType::Monnaie: return ftBCD;
    case JetType::Memo: return ftWideMemo;
    case JetType::DateHeure: return ftDateTime;
    case JetType::Booleen: return ftBoolean;
    case JetType::Binaire: return ftBlob;
    default: return ftString;
    }
}

// Where a counter generates its values only as the table's primary key (SQLite), the counter
// column is declared so: with AUTOINCREMENT in the primary-key clause when the key is the counter
// alone, as the column's own primary key when the table is given none. A counter beside another
// primary key stays a plain integer column, the key being kept.
void DeclarerCompteur(const QList<TColonne>& Colonnes, QStringList& Definitions, QString& ChampsPrimaires)
{
    qsizetype position = -1;
    for (qsizetype i = 0; i < Colonnes.size(); ++i)
        if (Colonnes[i].Type == ftAutoInc) {
            if (position >= 0)
                return;
            position = i;
        }
    if (position < 0)
        return;
    const QString nom = Colonnes[position].Nom;
    if (ChampsPrimaires.isEmpty())
        Definitions[position] = nom + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    else if (Trim(ChampsPrimaires).compare(nom, Qt::CaseInsensitive) == 0)
        ChampsPrimaires = nom + QStringLiteral(" AUTOINCREMENT");
}

} // namespace

bool TZUBMoteurFichier::CompteurPorteParLaCle() const
{
    return false;
}

void TZUBMoteurFichier::CreerTable(bool AjouterIndex, TZUBDataSet& ZUBDataSetSource, TZUBDataSet& ZUBDataSetDest)
{
    QMutexLocker verrou(&FVerrou);
    Tracer(QStringLiteral("CreerTable"));
    const QString table = ZUBDataSetDest.NomTable(false);
    // The table and its indexes are created together or not at all: a table left without the
    // indexes it was given would accept duplicate keys. Inside a block, the block decides.
    const bool transactionPropre = !Connexion().TransactionActive();
    if (transactionPropre && !Connexion().DebutTransaction())
        EchecConnexion(QStringLiteral("Création de la table \"%1\" impossible").arg(table));
    try {
        const QList<TColonne> colonnes = ColonnesDe(ZUBDataSetSource);
        if (colonnes.isEmpty())
            throw TZUBDALException(
                Format(QStringLiteral("Aucun champ n'a été indiqué pour la création de la table \"%s\" !"), {table}));
        QStringList definitions;
        for (const TColonne& colonne : colonnes)
            definitions << colonne.Nom + u' ' + TypeColonneChamp(colonne.Type, colonne.Taille)
                               + (EstTexte(colonne.Type) ? QStringLiteral(" DEFAULT ''") : QString());
        if (TableExiste(table))
            throw TZUBDALException(Format(QStringLiteral("Table: \"%s\" existe déjà !"), {table}));
        const TIndexDef* primaire = nullptr;
        if (AjouterIndex)
            for (const TIndexDef& index : ZUBDataSetSource.IndexDefs())
                if (index.Options & ixPrimary) {
                    primaire = &index;
                    break;
                }
        QString champsPrimaires = primaire ? ListeChampsSQL(primaire->Fields) : QString();
        if (CompteurPorteParLaCle())
            DeclarerCompteur(colonnes, definitions, champsPrimaires);
        if (primaire)
            definitions << ContraintePrimaire(primaire->Name, champsPrimaires);
        ExecuterRequete(InstructionCreerTable(table, definitions.join(u',')));
        if (AjouterIndex)
            for (const TIndexDef& index : ZUBDataSetSource.IndexDefs()) {
                if (index.Options & ixPrimary)
                    continue;
                const QString forme = (index.Options & ixUnique) ? QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                                                                 : QStringLiteral("CREATE INDEX %1 ON %2 (%3)");
                ExecuterRequete(forme.arg(NomIndexCree(table, index.Name), table, ListeChampsSQL(index.Fields)));
            }
        if (transactionPropre && !Connexion().Valider())
            EchecConnexion(QStringLiteral("Création de la table \"%1\" impossible").arg(table));
        MarquerTableModifiee(ZUBDataSetDest);
    } catch (...) {
        if (transactionPropre && FConnexion && FConnexion->TransactionActive())
            FConnexion->Annuler();
        FermerSiDemande();
        throw;
    }
    FermerSiDemande();
}

void TZUBMoteurFichier::DetruireTable(TZUBDataSet& ZUBDataSet)
{
    QMutexLocker verrou(&FVerrou);
    Tracer(QStringLiteral("DetruireTable"));
    try {
        DetruireTableNommee(ZUBDataSet.NomTable(false));
    } catch (...) {
        FermerSiDemande();
        throw;
    }
    FermerSiDemande();
}

void TZUBMoteurFichier::DetruireTableNommee(const QString& Table)
{
    if (!TableExiste(Table))
        return;
    ExecuterRequete(QStringLiteral("DROP TABLE [%1]").arg(Table));
    if (ZUBDataBaseReliee)
        ZUBDataBaseReliee->SupprimerTableIndexEnCache(Table);
    const int position = FListeTablesModifie.IndexOf(Table);
    if (position >= 0)
        FListeTablesModifie.Delete(position);
}

void TZUBMoteurFichier::Rafraichir()
{
    QMutexLocker verrou(&FVerrou);
    if (FConnexion && !FBlocTransactionnelActif) {
        FermerConnexion();
        Connexion();
    }
    while (FListeTablesModifie.Count() > 0) {
        const QString table = FListeTablesModifie[0];
        if (ZUBDataBaseReliee) {
            RelireStructureTable(table);
            RelireStructureIndex(table);
        }
        FListeTablesModifie.Delete(0);
    }
    if (ZUBDataBaseReliee) {
        ZUBDataBaseReliee->SetRafraichirBaseDeDonnees(false);
        ZUBDataBaseReliee->SupprimerZUBDataSetRelie();
    }
}

void TZUBMoteurFichier::RelireStructureTable(const QString& Table)
{
    QList<TChampRelu> champs;
    // A counter column is the table's INTEGER PRIMARY KEY declared AUTOINCREMENT.
    const QString declaration = DeclarationTable(Table);
    for (const JetColonne& colonne : Connexion().ListeColonnes(Table)) {
        const QString nom = QRegularExpression::escape(colonne.Nom);
        const QRegularExpression compteur(
            QStringLiteral("[\\[\"`(,\\s]%1[\\]\"`]?\\s+INTEGER\\s+PRIMARY\\s+KEY\\s+AUTOINCREMENT").arg(nom),
            QRegularExpression::CaseInsensitiveOption);
        // Or the key clause of the table naming it alone: PRIMARY KEY (A AUTOINCREMENT).
        const QRegularExpression compteurCle(
            QStringLiteral("PRIMARY\\s+KEY\\s*\\(\\s*[\\[\"`]?%1[\\]\"`]?\\s+AUTOINCREMENT\\s*\\)").arg(nom),
            QRegularExpression::CaseInsensitiveOption);
        const bool estCompteur = declaration.contains(compteur) || declaration.contains(compteurCle);
        const TFieldType type = estCompteur ? ftAutoInc : TypeStructure(colonne.Type);
        champs.append({colonne.Nom, colonne.Taille, type});
    }
    RemplacerStructureTable(Table, champs);
}

QString TZUBMoteurFichier::DeclarationTable(const QString& Table)
{
    std::unique_ptr<JetRequete> lecture =
        Preparer(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '%1'")
                     .arg(QString(Table).replace(u'\'', QStringLiteral("''"))));
    return lecture->Suivant() ? lecture->Valeur(0).Texte : QString();
}

void TZUBMoteurFichier::RelireStructureIndex(const QString& Table)
{
    ZUBDataBaseReliee->SupprimerStructureIndex(Table);
    const QList<JetIndex> liste = Connexion().ListeIndex(Table);
    // A primary key declared in the table's own statement has no index statement of its own.
    const bool primaireVue = std::any_of(liste.begin(), liste.end(), [](const JetIndex& i) { return i.Primaire; });
    static const QRegularExpression contrainte(
        QStringLiteral("CONSTRAINT\\s+[\\[\"`]?([^\\]\"`\\s]+)[\\]\"`]?\\s+PRIMARY\\s+KEY\\s*\\(([^)]*)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch trouve = contrainte.match(DeclarationTable(Table));
    if (!primaireVue && trouve.hasMatch()) {
        QStringList champs;
        QString tri;
        for (const QString& champ : trouve.captured(2).split(u',')) {
            QString nom = QString(champ).remove(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive);
            champs << Trim(nom.remove(u'"').remove(u'[').remove(u']'));
            tri += QStringLiteral("C;");
        }
        ZUBDataBaseReliee->AjouterStructureIndex(Table, trouve.captured(1), QStringLiteral("P"), tri, champs.join(u';'));
    }
    for (const JetIndex& index : liste) {
        QString tri;
        for (bool descendant : index.Descendant)
            tri += descendant ? QStringLiteral("D;") : QStringLiteral("C;");
        const QString prop = index.Primaire ? QStringLiteral("P") : index.Unique ? QStringLiteral("U") : QStringLiteral("D");
        ZUBDataBaseReliee->AjouterStructureIndex(Table, index.Nom, prop, tri, index.Colonnes.join(u';'));
    }
}
