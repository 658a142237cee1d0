#pragma once
// The platform's dossier objects as the library hands them over: a client dossier, its firm, its
// banks, exercises, correspondents and relations, and the records the program copies them into.
// Every read goes to the platform (nothing is cached here), so a property written and read back
// gives the platform's value. An object returned by a member belongs to the caller; nullptr stands
// for the platform's null.
//
// Each object answers its members by their platform names (LireTexte("codePostal") …); the typed
// members below are the ones the program uses.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TObjetUqa {
public:
    TObjetUqa() = default;
    virtual ~TObjetUqa();
    TObjetUqa(const TObjetUqa&) = delete;
    TObjetUqa& operator=(const TObjetUqa&) = delete;

protected:
    virtual QString LireTexte(const QString& Propriete) const = 0;
    virtual bool LireBooleen(const QString& Propriete) const = 0;
    virtual qint64 LireEntier(const QString& Propriete) const = 0;
    virtual double LireReel(const QString& Propriete) const = 0;
};

// A firm of the platform: its texts by platform name (code, nom, codeTitre, adresse1 …).
class Societe : public TObjetUqa {
public:
    QString Texte(const QString& Propriete) const { return LireTexte(Propriete); }
    QString code() const { return LireTexte(QStringLiteral("code")); }
    QString nom() const { return LireTexte(QStringLiteral("nom")); }
};

// An exercise of a dossier; dates as "yyyymmdd".
class Exercice : public TObjetUqa {
public:
    QString code() const { return LireTexte(QStringLiteral("code")); }
    QString dateDebut() const { return LireTexte(QStringLiteral("dateDebut")); }
    QString dateFin() const { return LireTexte(QStringLiteral("dateFin")); }
};

// A bank of a dossier.
class Banque : public TObjetUqa {
public:
    QString Texte(const QString& Propriete) const { return LireTexte(Propriete); }
    bool isDefaut() const { return LireBooleen(QStringLiteral("isDefaut")); }
    bool isBanqueClient() const { return LireBooleen(QStringLiteral("isBanqueClient")); }
    qint64 relationId() const { return LireEntier(QStringLiteral("relationId")); }
};

// A correspondent of a dossier (a person or a company in a role: manager, associate …): its texts
// by platform name (id, code, nom, prenom, tel1 …) and its two decimal figures.
class Correpondant : public TObjetUqa {
public:
    QString Texte(const QString& Propriete) const { return LireTexte(Propriete); }
    double chiffre1() const { return LireReel(QStringLiteral("chiffre1")); }
    double chiffre2() const { return LireReel(QStringLiteral("chiffre2")); }
};

// A dossier's relation to a correspondent (CorId) or to another dossier (AdrId), with its shares.
class ZUBRelationCorrespondant : public TObjetUqa {
public:
    QString CorId() const { return LireTexte(QStringLiteral("CorId")); }
    QString NbParts() const { return LireTexte(QStringLiteral("NbParts")); }
};
class ZUBRelationDossier : public TObjetUqa {
public:
    QString AdrId() const { return LireTexte(QStringLiteral("AdrId")); }
    QString NbParts() const { return LireTexte(QStringLiteral("NbParts")); }
};

// One security profile of a collaborator on the platform.
struct TSecuriteUqa {
    QString Code;
};

// A collaborator as the platform knows him.
struct TCollaborateurUqa {
    QString Code;
    QString Nom;
    QString Prenom;
    QString CodeSecuCompta;
    QString MotpasseCrypte;  // his password scrambled as the suite stores passwords
    QString Email;
    QString FonctionLibelle;
    QString Telephone;
    QList<TSecuriteUqa> Securites;

    int getNbsecuriteUqa() const { return static_cast<int>(Securites.size()); }
    const TSecuriteUqa& getSecurite(int Index) const { return Securites.at(Index); }
};

// A client dossier of the platform. The synchronisation marks are kept per product (1 accounting,
// 2 payroll).
class Dossier : public TObjetUqa {
public:
    QString Texte(const QString& Propriete) const { return LireTexte(Propriete); }
    bool Booleen(const QString& Propriete) const { return LireBooleen(Propriete); }
    qint64 Entier(const QString& Propriete) const { return LireEntier(Propriete); }
    double nombrePart() const { return LireReel(QStringLiteral("nombrePart")); }
    QString code() const { return LireTexte(QStringLiteral("code")); }
    QString codeCompta() const { return LireTexte(QStringLiteral("codeCompta")); }
    // The dossier's portal options.
    virtual QStringList optionWebvane() const = 0;

    // The tax settings the program may write back.
    void EcrireTexteFiscal(const QString& Propriete, const QString& Valeur) { EcrireTexte(Propriete, Valeur); }

    // Related objects: "societe" gives a Societe, "exerciceCourant" an Exercice, the others
    // ("SIE", "Conseil", "OGA", "prescripteur", "societeMere", "dossierAssujettiUnique") a Dossier.
    virtual std::unique_ptr<Societe> societe() const = 0;
    virtual std::unique_ptr<Exercice> exerciceCourant() const = 0;
    virtual std::unique_ptr<Dossier> DossierLie(const QString& Propriete) const = 0;

    virtual int nbBanques() const = 0;
    virtual std::unique_ptr<Banque> banque(int Position) const = 0;

    // Relations to correspondents and to other dossiers, by position from 0 (nullptr beyond).
    int getNbRelCorrespondant() const { return static_cast<int>(LireEntier(QStringLiteral("getNbRelCorrespondant"))); }
    int getNbRelDossier() const { return static_cast<int>(LireEntier(QStringLiteral("getNbRelDossier"))); }
    virtual std::unique_ptr<ZUBRelationCorrespondant> getRelCorrespondant(int Position) const = 0;
    virtual std::unique_ptr<ZUBRelationDossier> getRelDossier(int Position) const = 0;
    // The correspondents of a role (1: the manager): their count, which fixes the list, then each
    // by position in that list.
    virtual int getNbCorrespondant(int Casquette) = 0;
    virtual std::unique_ptr<Correpondant> getCorrespondantPosition(int Position) const = 0;
    // A correspondent by identifier, by relation identifier or by civil status; nullptr when none.
    virtual std::unique_ptr<Correpondant> getcorrespondant(const QString& CorId) const = 0;
    virtual std::unique_ptr<Correpondant> getcorrespondantRelation(const QString& CorId) const = 0;
    virtual std::unique_ptr<Correpondant> getcorrespondantCivilite(const QString& CorNom, const QString& CorPrenom,
                                                                   const QString& CorNomMarital,
                                                                   const QString& CorDateNaiss) const = 0;
    // A related dossier by its address code; nullptr when none.
    virtual std::unique_ptr<Dossier> getdossierRelation(const QString& AdrCode) const = 0;
    // The dossier's collaborator of a level; nullptr when none.
    virtual std::unique_ptr<TCollaborateurUqa> getcollaborateur(int Niveau) const = 0;
    // An exercise by code (nullptr when none), and the codes of the exercises holding a date.
    virtual std::unique_ptr<Exercice> RecupererExerciceParCode(const QString& ExoCode) const = 0;
    virtual QStringList RecupererExoCodeDossier(const QString& Date) const = 0;
    // A country's names and two-letter code.
    virtual QString GetLibPays(const QString& CodePays) const = 0;
    virtual QString GetLibPays2(const QString& CodePays) const = 0;
    virtual QString GetCodePays2(const QString& CodePays) const = 0;

    virtual bool isSynchroNecessaire(int Production) const = 0;
    virtual void MajSynchro(int Production) = 0;

protected:
    virtual void EcrireTexte(const QString& Propriete, const QString& Valeur) = 0;
};

// One bank of a dossier record.
struct TypeBanque {
    QString Libelle;
    QString Domiciliation;
    QString RIB;
    QString IBAN;
    QString BIC;
    QString Ville;
    bool IsDefaut = false;
    bool IsBanqueClient = false;
    QString Adresse1;
    QString Adresse2;
    QString Adresse3;
    QString CodePostal;
    QString RelTypeLibelle;
    QString RelTypeCode;
    QString RUM;
    QString DDateRum;
    QString DDateFrst;
    QString Pays;
    qint64 RelationId = 0;
};


// A correspondent as the program copies it.
struct TypeCorrespondant {
    QString Id;
    QString Code;
    QString CodeTitre;
    QString Nom;
    QString Prenom;
    QString Tel1;
    QString Tel2;
    QString Gsm;
    QString Fax;
    QString Email;
    QString Adresse1;
    QString Adresse2;
    QString Adresse3;
    QString CodePostal;
    QString Ville;
    QString CodePays;
    QString Memo;
    QString DateNaissance;
    QString DepartementNaissance;
    QString VilleNaissance;
    QString CodeInseeNaissance;
    QString CodePaysNaissance;
    QString NomMarital;
    QString UrlWeb;
    double Chiffre1 = 0;
    double Chiffre2 = 0;
    QString Texte1;
    QString Texte2;
    QString Texte3;
    QString Texte4;
    QString Liste1;
    QString Liste2;
    QString Liste3;
    QString Liste4;
    QString Date1;
    QString Date2;
    QString Nif;
};

// An exercise of a dossier ("yyyymmdd" dates).
struct TZUBExercice {
    QString ExoCode;
    QString DateDebut;
    QString DateFin;
};

// A relation of a dossier to a correspondent or to another dossier, and its shares.
struct TZUBRelationCorrespondant {
    QString ID;
    QString NbParts;
};
struct TZUBRelationDossier {
    QString ID;
    QString NbParts;
};

// The platform's record of a dossier; Code empty when the platform does not know it. The related
// objects are shared with whoever read them and freed with the last holder.
struct TypeIDossier {
    QString Code;
    int AdrId = 0;
    QString CodePaie;
    QString CodeCompta;
    QStringList OptionWebvane;
    bool Morale = false;
    QString CodeGesCom;
    std::shared_ptr<Societe> SocieteDossier;
    QString CodeTitre;
    QString LibTitre;
    QString Nom;
    QString Prenom;
    QString NomPhonique;
    QString CodeGenre;
    QString LibGenre;
    QString Adresse1;
    QString Adresse2;
    QString Adresse3;
    QString Ville;
    QString CodePostal;
    QString CodePays;
    QString CodeA2Pays;
    QString LibPays;
    QString CodeRegion;
    QString LibRegion;
    std::shared_ptr<Dossier> Prescripteur;
    QString Telephone1;
    QString Telephone2;
    QString Fax;
    QString Email;
    QString Web;
    QString Memo1;
    QString Memo2;
    QString Memo3;
    QString CodeActivite;
    QString LibActivite;
    QString CodeNAF;
    QString CodeJuridique;
    QString SIRET;
    QString NUMRC;
    QString NumeroTVA;
    QString NumeroCompte;
    QString CodeTarif;
    QString CodeTVAClient;
    int PeriodeReglement = 0;
    int DelaiReglement = 0;
    bool ReglementFindemois = false;
    QString JourFindemois;
    int NombreEcheanceReglement = 0;
    bool ReglementDecadaire = false;
    QString JourFacturationAuto;
    QString CodeReglement;
    QList<TypeBanque> Banques;
    QString Collectif;
    QString DateEntree;
    QString DateSortie;
    QString MotifSortie;
    QString CodeVentilation;
    QString CodeGroupe;
    QString CodeTitreFact;
    QString NomFact;
    QString Adresse1Fact;
    QString Adresse2Fact;
    QString Adresse3Fact;
    QString VilleFact;
    QString CodePostalFact;
    QString CodePaysFact;
    QString CodeA2PaysFact;
    QString LibPaysFact;
    QString NumeroTVAFact;
    QString CollaborateurCreat;
    QString CollaborateurModif;
    QString DateCreat;
    QString DateModif;
    QString RegimeImposition;
    QString RegimeFiscal;
    QString TypeRegimeFiscal;
    QString FRP;
    QString CodeCDI;
    QString INSP;
    QString TypeIntegrationFiscale;
    std::shared_ptr<Dossier> SocieteMere;
    bool SSF = false;
    std::shared_ptr<Dossier> SIE;
    std::shared_ptr<Dossier> Conseil;
    std::shared_ptr<Dossier> OGA;
    QString NumeroAdherentOGA;
    QString AnneeOGA;
    QString DateOGA;
    QString NumeroAgrementOGA;
    QString RegimeTva;
    QString Qualite;
    QString DateHeureModif;
    QString Profession;
    double NombrePart = 0;
    QString CodeINSEE;
    QString NomMarital;
    QString DepartementNaissance;
    QString CommuneNaissance;
    QString CodeINSEENaissance;
    QString DateNaissance;
    QString CodePaysNaissance;
    QString CodeA2PaysNaissance;
    QString LibPaysNaissance;
    int ArretActivite = 0;
    std::shared_ptr<Exercice> ExerciceCourant;
    QString Tenue;
    QString DepenseRecette;
    QString IntegrationFiscale;
    bool IsAvac = false;
    QString JurCodeInsee;
    QString Nif;
    QString AssujettiUnique;
    QString NumTvaIntraAssujettiUnique;
    QString RegimeTvaIntraAssujettiUnique;
    bool SortieAssujettiUnique = false;
    int TypeAssujettiUnique = 0;
    std::shared_ptr<Dossier> DossierAssujettiUnique;
    QString formeJuridiqueAssujettiUnique;
};
