#pragma once
// The motion windows' fifth-order low-pass filter: a Butterworth filter in discrete time with its
// -3 dB point at 0.0548 of the sampling rate and a gain of 1 at zero frequency. Each filtered axis
// keeps its own state; a reset starts the filter from rest.
#include <cstdint>

struct tIirCoefficients {
    int32_t Count;  // coefficients per row; the filter order is Count - 1
    double B[6];
    double A[6];
};

// The fixed coefficients (each written as its own literal).
extern const tIirCoefficients IirCoefficients;

struct tIirState {
    double Input[6];   // ring of past inputs, positions 0 to 4 used
    double Output[6];  // ring of past outputs, positions 0 to 4 used
    uint8_t InputPos;
    uint8_t OutputPos;

    void Reset();
};

// One step of the filter on the state: the direct-form-I difference equation with the rings holding
// the last five inputs and outputs (zero before the first sample after a reset).
double IirStep(tIirState& state, double input);
