#pragma once
// An engine answering from memory for the table and query tests. Its tables are lists of rows
// (field name -> value); every call it receives is written into Appels, with the statement the
// layer built for it, so that the tests see what reached the "database" and how often.

#include "ImpressionQString.h"
#include "CheminsConstruits.h"
#include "SysUtils.h"
#include "TIndexDef.h"
#include "TMemDataSet.h"
#include "TStringList.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

using TLigne = QHash<QString, Variant>;

class TMoteurTables : public TZUBDAL {
public:
    explicit TMoteurTables(QString Nom = QStringLiteral("Jet")) : FNom(std::move(Nom)) { SetNbEnregLecture(50); }

    QStringList Appels;
    QHash<QString, QList<TLigne>> Lignes;  // by upper-cased table name
    bool SansLecteur = false;              // ObtenirDataSetReference gives none
    int ProchainAutoInc = 100;
    int NbFindKey = 1;
    QString EchecSur;  // a statement holding this text is refused

    void Refuser(const QString& Requete) const
    {
        if (!EchecSur.isEmpty() && Requete.contains(EchecSur))
            throw TZUBDALException(QStringLiteral("Requête refusée : ") + Requete);
    }

    // The calls whose text begins with Debut.
    int Compter(const QString& Debut) const
    {
        int n = 0;
        for (const QString& a : Appels)
            n += a.startsWith(Debut) ? 1 : 0;
        return n;
    }
    QList<TLigne>& Table(const QString& Nom) { return Lignes[Nom.toUpper()]; }

    QString NomMoteur() const override { return FNom; }
    void Rafraichir() override { Appels << QStringLiteral("Rafraichir"); }
    void OuvrirConnexion() override {}
    void FermerConnexion() override {}
    void CreerTable(bool AjouterIndex, TZUBDataSet& Source, TZUBDataSet&) override
    {
        Appels << QStringLiteral("CreerTable %1 %2").arg(Source.NomTable(false), QString::number(AjouterIndex));
    }
    void DetruireTable(TZUBDataSet&) override {}
    void OuvrirTable(TZUBDataSet& DataSet) override
    {
        QString requete;
        RequeteSelect(DataSet, QString(), requete, true);
        Appels << QStringLiteral("OuvrirTable ") + DataSet.NomTable(false);
        FTable = DataSet.NomTable(false);
        FChamps.clear();
        RemplirDataSetSansEvenements(DataSet, false);
    }
    void ViderTable(const QString& Table) override
    {
        Appels << QStringLiteral("ViderTable ") + Table;
        this->Table(Table).clear();
    }
    void Ajouter(TZUBDataSet& DataSet, const TValeursChamps& Valeurs) override
    {
        const bool autoInc = !DataSet.ChampAutoInc.isEmpty() && !DataSet.ChampAutoIncForce;
        if (autoInc) {
            // The value the database gives goes into the record being written, as the file engines do.
            const bool alimentation = std::exchange(DataSet.EnAlimentation, true);
            DataSet.FieldByName(DataSet.ChampAutoInc).SetAsInteger(ProchainAutoInc++);
            DataSet.EnAlimentation = alimentation;
        }
        QString requete;
        RequeteInsert(DataSet, autoInc ? TValeursChamps() : Valeurs, requete);
        Refuser(requete);
        Appels << QStringLiteral("Ajouter ") + requete;
        TLigne ligne;
        for (int i = 0; i < DataSet.FieldCount(); ++i) {
            const TField& champ = DataSet.Fields(i);
            ligne.insert(champ.FieldName().toUpper(),
                         autoInc || i >= Valeurs.size() || Valeurs[i].IsEmpty() ? champ.Value() : Valeurs[i]);
        }
        Table(DataSet.NomTable(false)).append(ligne);
    }
    void Modifier(TZUBDataSet& DataSet, const QString& Champs, const QStringList& Cles, const TValeursChamps& Valeurs) override
    {
        QString requete;
        RequeteUpdate(DataSet, Champs, requete, Valeurs, Cles);
        Refuser(requete);
        Appels << QStringLiteral("Modifier ") + requete;
        TLigne* ligne = Trouver(DataSet, [&](const QString& Cle) {
            for (const QString& c : Cles)
                if (SameText(c.section(u'=', 0, 0), Cle))
                    return Variant(c.section(u'=', 1));
            return Valeurs[DataSet.FieldByName(Cle).Index()];
        });
        if (!ligne)
            throw TZUBDALException(QStringLiteral("Ligne à modifier introuvable"));
        for (const QString& c : Champs.split(u',', Qt::SkipEmptyParts))
            ligne->insert(c.toUpper(), Valeurs[DataSet.FieldByName(c).Index()]);
    }
    void Supprimer(TZUBDataSet& DataSet) override
    {
        QString requete;
        RequeteDelete(DataSet, requete);
        Refuser(requete);
        Appels << QStringLiteral("Supprimer ") + requete;
        QList<TLigne>& lignes = Table(DataSet.NomTable(false));
        TLigne* ligne = Trouver(DataSet, [&](const QString& Cle) { return DataSet.FieldByName(Cle).Value(); });
        for (qsizetype i = 0; i < lignes.size(); ++i)
            if (&lignes[i] == ligne) {
                lignes.removeAt(i);
                return;
            }
    }
    void EnvoyerRequete(const QString& Requete) override { Appels << QStringLiteral("EnvoyerRequete ") + Requete; }
    void EnvoyerRequeteParametree(const TZUBQueryInfos&) override {}
    void ExecuterSQL(TZUBDataSet& DataSet, const QString& Requete, bool CreerChampsPersistants, bool, bool, bool) override
    {
        Refuser(Requete);
        Appels << QStringLiteral("ExecuterSQL ") + Requete;
        const QString ordre = Requete.section(u' ', 0, 0).toUpper();
        if (ordre != u"SELECT")
            return;
        const qsizetype from = Requete.indexOf(QStringLiteral(" FROM "), 0, Qt::CaseInsensitive);
        const QString champs = Requete.mid(7, from - 7).trimmed();
        FTable = Requete.mid(from + 6).section(u' ', 0, 0).remove(u'[').remove(u']');
        FChamps = champs == u"*" ? QStringList() : champs.split(u',');
        for (QString& c : FChamps)
            c = c.trimmed().section(u'.', -1);
        RemplirDataSetSansEvenements(DataSet, CreerChampsPersistants);
    }
    int ExecuterSQLInsert(TZUBDataSet&, const QString& Requete, bool RenvoyerAutoInc) override
    {
        Appels << QStringLiteral("ExecuterSQLInsert ") + Requete;
        if (RenvoyerAutoInc)
            VerifierAutoIncHorsBloc(true);
        return RenvoyerAutoInc ? ProchainAutoInc++ : -1;
    }
    std::unique_ptr<TMemDataSet> ObtenirDataSetReference(TZUBDataSet&, const QString&) override
    {
        if (SansLecteur)
            return nullptr;
        return std::make_unique<TMemDataSet>(QStringLiteral("Lecteur"));
    }
    bool BaseDeDonneesExiste(const QString&) override { return true; }
    void ObtenirListeTables(TStringList&) override {}
    void RenseignerTableDetail(TZUBDataSet& DataSet, const QString& ChampsCle, const QList<Variant>& ValeursCle) override
    {
        Appels << QStringLiteral("RenseignerTableDetail %1 %2").arg(ChampsCle, VarToStr(ValeursCle.value(0)));
        const QStringList champs = SplitFieldNames(ChampsCle);
        for (const TLigne& ligne : Table(DataSet.NomTable(false))) {
            bool egal = true;
            for (int i = 0; i < champs.size(); ++i)
                egal = egal && Texte(ligne.value(champs[i].toUpper())) == Texte(ValeursCle.value(i));
            if (egal)
                Copier(ligne, DataSet);
        }
    }
    void RecupererEnregistrements(TZUBDataSet& DataSet, TMemDataSet& Lecteur, const QString& ChampsCle,
                                  const QStringList& Valeurs) override
    {
        Appels << QStringLiteral("RecupererEnregistrements %1 %2").arg(DataSet.NomTable(false), QString::number(Valeurs.size()));
        Lecteur.Close();
        Lecteur.RemoveFields();
        for (int i = 0; i < DataSet.FieldCount(); ++i)
            Lecteur.AddField(DataSet.Fields(i).FieldName(), DataSet.Fields(i).DataType(), DataSet.Fields(i).Size());
        Lecteur.Open();
        const QStringList cles = SplitFieldNames(ChampsCle);
        for (const QString& entree : Valeurs) {
            const QStringList valeurs = entree.split(QStringLiteral("£¤"));
            for (const TLigne& ligne : Table(DataSet.NomTable(false))) {
                bool egal = true;
                for (int c = 0; c < cles.size(); ++c)
                    egal = egal && Texte(ligne.value(cles[c].toUpper())) == valeurs.value(c);
                if (egal)
                    Copier(ligne, Lecteur);
            }
        }
        Lecteur.First();
    }
    bool ChargerEnregistrement(TZUBDataSet& DataSet, const QString& ChampsIndex, const QList<Variant>& Cle) override
    {
        Appels << QStringLiteral("ChargerEnregistrement ") + VarToStr(Cle.value(0));
        const QStringList champs = SplitFieldNames(ChampsIndex);
        const TLigne* trouvee = nullptr;
        for (const TLigne& ligne : Table(DataSet.NomTable(false))) {
            bool egal = true;
            for (int i = 0; i < Cle.size(); ++i)
                egal = egal && Texte(ligne.value(champs[i].toUpper())) == Texte(Cle[i]);
            if (!egal)
                continue;
            if (trouvee)
                throw TZUBDALException(QStringLiteral("La requête a renvoyé plus qu'un enregistrement !"));
            trouvee = &ligne;
        }
        if (trouvee)
            Copier(*trouvee, DataSet);
        return trouvee != nullptr;
    }
    Variant ObtenirValeurChamp(TZUBDataSet&, TMemDataSet& Lecteur, int, int NoDataSetChamp) override
    {
        return Lecteur.Fields(NoDataSetChamp).Value();
    }
    int NbEnregFindKey(TZUBDataSet&) override { return NbFindKey; }

protected:
    void AppliquerTimeOut(int) override {}
    int Executer(const QString&) override { return 0; }
    int Executer(const QString&, TStringList&) override { return 0; }
    void AdapterRequete(QString&) override {}
    void AdapterRequeteGeneree(QString&) override {}
    QString FormaterDateSQL(double, quint16 Annee, quint16 Mois, quint16 Jour) override
    {
        return QStringLiteral("DATESERIAL(%1,%2,%3)").arg(QString::number(Annee), QString::number(Mois), QString::number(Jour));
    }
    void DebutBlocTransactionnel() override { ActiverBlocTransactionnel(); }
    void FinBlocTransactionnel() override { FBlocTransactionnelActif = false; }

    void RemplirDataSet(TMemDataSet& DataSet, bool CreerChampsPersistants) override
    {
        auto& zub = dynamic_cast<TZUBDataSet&>(DataSet);
        if (CreerChampsPersistants) {
            if (FChamps.isEmpty())
                DataBaseReliee()->CreerChampsPersistantsTable(zub);
            else
                DataBaseReliee()->CreerChampsPersistantsTable(zub, FChamps);
        }
        if (!DataSet.Active())
            DataSet.Open();
        for (const TLigne& ligne : Table(FTable))
            Copier(ligne, DataSet, FChamps);
    }

private:
    static QString Texte(const Variant& Valeur)
    {
        if (Valeur.Type() == varBoolean)
            return Valeur.AsBoolean() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
        return TrimRight(VarToStrDef(Valeur, QString()));
    }
    // Appends a row to a dataset, its fields (or only those named) taken by name.
    static void Copier(const TLigne& Ligne, TMemDataSet& DataSet, const QStringList& Seulement = {})
    {
        DataSet.Append();
        for (auto it = Ligne.begin(); it != Ligne.end(); ++it) {
            if (!Seulement.isEmpty() && !std::any_of(Seulement.begin(), Seulement.end(),
                                                    [&](const QString& c) { return SameText(c, it.key()); }))
                continue;
            if (TField* champ = DataSet.FindField(it.key()))
                champ->SetValue(it.value());
        }
        DataSet.Post();
    }
    template <class ValeurCle>
    TLigne* Trouver(TZUBDataSet& DataSet, ValeurCle&& Valeur)
    {
        const QStringList cles = SplitFieldNames(DataSet.ChampsClePrimaire);
        for (TLigne& ligne : Table(DataSet.NomTable(false))) {
            bool egal = true;
            for (const QString& c : cles)
                egal = egal && Texte(ligne.value(c.toUpper())) == Texte(Valeur(c));
            if (egal)
                return &ligne;
        }
        return nullptr;
    }

    QString FNom;
    QString FTable;
    QStringList FChamps;
};

inline QString DossierTables()
{
    return CheminConstruit("MELIX_TEST_DATA", "/tables");
}

// A database on the fixture structure whose engine is a TMoteurTables it owns.
struct TBaseTables {
    std::unique_ptr<TZUBDataBase> Base;
    TMoteurTables* Moteur = nullptr;

    explicit TBaseTables(const QString& Alias = QStringLiteral("DB_TABLES"), QString NomMoteur = QStringLiteral("Jet"))
    {
        TZUBFabriqueMoteurs::Enregistrer(TTypeMoteurZUB::Jet, [NomMoteur] { return std::make_unique<TMoteurTables>(NomMoteur); });
        Base = std::make_unique<TZUBDataBase>(QStringLiteral("DataBase") + Alias);
        Base->SetDatabaseName(Alias);
        Base->SetRepertoireStructure(DossierTables());
        Base->SetNomFichierStruct(QStringLiteral("DB_TABLES.STRUCT"));
        Base->CreerMoteur(TTypeMoteurZUB::Jet);
        TZUBFabriqueMoteurs::Enregistrer(TTypeMoteurZUB::Jet, nullptr);
        Moteur = static_cast<TMoteurTables*>(Base->Moteur());
    }

    // Rows of COMPTE: codes C001 … Cnnn, class by tens, label "Compte n".
    void RemplirComptes(int Nombre)
    {
        for (int i = 1; i <= Nombre; ++i)
            Moteur->Table(QStringLiteral("COMPTE"))
                .append({{QStringLiteral("CPT_CODE"), Variant(QStringLiteral("C%1").arg(i, 3, 10, QChar(u'0')))},
                         {QStringLiteral("CPT_CLASSE"), Variant(QString::number(i / 10 % 10))},
                         {QStringLiteral("CPT_LIB"), Variant(QStringLiteral("Compte %1").arg(i))},
                         {QStringLiteral("CPT_NOTE"), Variant(QStringLiteral("Note %1").arg(i))},
                         {QStringLiteral("CPT_ACTIF"), Variant(true)}});
    }
};
