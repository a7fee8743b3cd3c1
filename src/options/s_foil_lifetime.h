#pragma once
// The stripper-foil lifetime calculator's settings: beam time structure, spot shape, foil material
// constants and the step budget of the pulsed-beam simulation. One record for the program's run, held by
// the Options context so that closing and reopening the calculator keeps the values; the calculator's
// .foil files read and write every field.
namespace zefo {

struct FoilLifetimeSettings {
    int fluxStructure = 0;          // 0 stationary beam, 1 pulsed, 2 stationary on a rotating target, 3 pulsed + rotating
    int beamShape = 0;              // 0 round 2D Gaussian, 1 uniform ellipse, 2 uniform rectangle
    int heatCapacityMode = 0;       // 0 carbon temperature dependence, 1 CapacityConstant
    int plotMode = 1;               // step budget of the pulsed simulation: 0 F 1e3, 1 M 1e4, 2 S1 1e5, 3 S2 1e6, 4 S3 1e7
    int SelectK1 = 1;               // 1: k1 = foil_k10 exp(foil_k11 Z) of the projectile; 0: foil_k1
    double PulseDuration = 0.01;            // s
    double RepetitionFrequency = 5.0;       // Hz
    double RotationTargetRadius = 20.0;     // cm, radius of the spot on a rotating foil
    double RotationTargetFrequency = 5.0;   // Hz
    double epsilon = 0.8;                   // emissivity of the foil
    double DisplacementEnergy = 25.0;       // eV
    double foil_k1 = 50.0;                  // damage-law k1 when SelectK1 is 0
    double foil_k2 = 870.0;                 // K
    double foil_k10 = 50.0;
    double foil_k11 = -0.07;
    double alphaStationary = 7.83e10;       // cm K^1/2 / s, stationary sublimation
    double alphaPulsed = 8.12e10;           // g K^1/2 / s / cm2, pulsed sublimation
    double CapacityConstant = 0.502;        // J/g/K, heat capacity in mode 1
    double ZEFOcoef = 1.7;                  // power factor of the stationary sublimation model
    double InitialTemperature = 293.0;      // K, foil temperature without beam
    double procent = 90.0;                  // % of the beam that defines the Gaussian spot area
    bool operator==(const FoilLifetimeSettings&) const = default;
};

} // namespace zefo
