      PROGRAM BROKEN
      X = (1.0 + 2.0
      END
