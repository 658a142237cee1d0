#pragma once
// A platform dossier as the local dossier needs it: the complete record with its banks, its
// correspondents and relations, its exercises, country names, its collaborators, and the
// synchronisation marks per product (1 accounting, 2 payroll). The link does not own the dossier.
// Only the exercise read catches the library's failures; the others reach the caller.

#include "UqaClient.h"

#include <QStringList>

#include <memory>

class TLiaisonDossier {
public:
    explicit TLiaisonDossier(Dossier* IDossier) : FIDossier(IDossier) {}

    Dossier* IDossier() const { return FIDossier; }
    bool NecessiteSynchro(int Production) const { return FIDossier->isSynchroNecessaire(Production); }
    void MajSynchro(int Production) { FIDossier->MajSynchro(Production); }

    // The record of the dossier passed (each field read once from the property of the same name);
    // the portal options, the automation flag and the fields of the single VAT group's form are
    // not read.
    static TypeIDossier ConvertirIZUBDossierEnTypeIDossier(const Dossier& IDossier);
    // Forgets the record's related objects (they live on with their other holders) and its portal
    // options.
    static void LibererTypeIDossier(TypeIDossier& RecordDossier);

    // The dossier's collaborator of a level; nullptr when none.
    std::unique_ptr<TCollaborateurUqa> RecupererCollaborateur(int Niveau) const;
    int RecupererNbAssoCorr() const;
    int RecupererNbAssoDoss() const;
    // The relation at Position; nothing is written when there is none.
    void RecupererZUBRelationCorrespondant(int Position, TZUBRelationCorrespondant& Relation) const;
    // The relation at Position; emptied first.
    TZUBRelationDossier RecupererZUBRelationDossier(int Position) const;
    // A correspondent by identifier or by relation identifier: without one, Id becomes "-1" and
    // the other fields keep their value.
    void RecupererCorrespondant(const QString& IdCor, TypeCorrespondant& Correspondant) const;
    void RecupererCorrespondantRelation(const QString& IdCor, TypeCorrespondant& Correspondant) const;
    // By civil status: without one, Id becomes "0".
    void RecupererCorrespondantCivilite(const QString& Nom, const QString& Prenom, const QString& NomMarital,
                                        const QString& DateNaiss, TypeCorrespondant& Correspondant) const;
    // The correspondents of a role (1: the manager), in the platform's order.
    QList<TypeCorrespondant> RecupererCorrespondantsRole(int Role) const;
    // The related dossier of an address code, owned by the caller; nullptr when none.
    std::unique_ptr<Dossier> RecupererDossierRelation(const QString& AdrCode) const;
    QString RecupererLibPays(const QString& CodePays) const;
    QString RecupererLibPays2(const QString& CodePaysSur2Carac) const;
    QString RecupererCodePays2(const QString& CodePaysSur2Carac) const;
    // The dates of an exercise (ExoCode is not set); empty dates when it cannot be read.
    TZUBExercice RecupererExerciceParCode(const QString& ExoCode) const;
    // The codes of the exercises holding a date, in the platform's order.
    QStringList RecupererExoCodeDossierParDate(const QString& Date) const;
    // "<name> <first name>" of the first manager (role 1), trimmed; empty without one.
    QString RecupererDirigeant() const;

private:
    Dossier* FIDossier;
};
