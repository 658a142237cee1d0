#pragma once
// The general helper that needs the Jet engine: behaves exactly as
// ZUBBddJet::CreerMoteur.

#include <memory>

class TMoteurDAO;

std::unique_ptr<TMoteurDAO> CreerMoteurJet();
