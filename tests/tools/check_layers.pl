#!/usr/bin/perl
# Includes in src/ follow the floors downwards only:
#   app -> screens -> routing -> ui -> modules -> services -> helpers
# and no two parts include each other, directly or round a longer loop. A part is one file pair
# (foo.h with foo.cpp) and, for modules and screens, also the folder of its domain: an include
# from modules/outbox into modules/test and one back close a loop even when the files differ.
#
# Edges that break the rule today are listed in layers.allow beside this script ("from -> to" a
# line, each with its reason in a comment above it); the check fails on any other, and on an
# allowed edge that no longer exists, so the list only shrinks.
use strict;
use warnings;

my $root = $ARGV[0] or die "usage: check_layers.pl SOURCE_ROOT\n";
chdir $root or die "cannot enter $root\n";

my %rank = (helpers => 0, services => 1, modules => 2, ui => 3, routing => 4, screens => 5, app => 6);

my @files = grep { -f } split /\n/,
    `git ls-files --cached --others --exclude-standard -- 'src/*.cpp' 'src/*.h' 2>/dev/null`;
@files = split /\n/, `find src -name '*.cpp' -o -name '*.h'` unless @files;

sub floor_of {
    my ($path) = @_;
    return $path =~ m{^src/([^/]+)/} && exists $rank{$1} ? $1 : undef;
}

# The folder unit of modules and screens (modules/outbox), else nothing.
sub domain_of {
    my ($path) = @_;
    return $path =~ m{^src/((?:modules|screens)/[^/]+)/} ? $1 : undef;
}

sub stem_of {
    my ($path) = @_;
    (my $stem = $path) =~ s{^src/}{};
    $stem =~ s{\.(?:h|cpp)$}{};
    return $stem;
}

my (%edges, %stem_graph, %domain_graph);
for my $file (sort @files) {
    my $from_floor = floor_of($file) or next;
    open my $in, '<', $file or next;
    while (my $line = <$in>) {
        next unless $line =~ m{^\s*#\s*include\s+"([^"]+)"};
        my $target = "src/$1";
        next unless -f $target;
        my $to_floor = floor_of($target) or next;
        my ($from, $to) = (stem_of($file), stem_of($target));
        next if $from eq $to;
        $stem_graph{$from}{$to} = 1;
        $edges{"$from -> $to"} = "upward ($from_floor includes $to_floor)"
            if $rank{$to_floor} > $rank{$from_floor};
        my ($from_domain, $to_domain) = (domain_of($file), domain_of($target));
        $domain_graph{$from_domain}{$to_domain} = "$from -> $to"
            if $from_domain && $to_domain && $from_domain ne $to_domain;
    }
}

# Loops: every edge inside a strongly connected part of a graph (Tarjan's algorithm).
sub loop_edges {
    my ($graph) = @_;
    my ($index, %idx, %low, %on, @stack, %component) = (0);
    my $visit;
    $visit = sub {
        my ($v) = @_;
        $idx{$v} = $low{$v} = $index++;
        push @stack, $v;
        $on{$v} = 1;
        for my $w (sort keys %{ $graph->{$v} || {} }) {
            if (!exists $idx{$w}) { $visit->($w); $low{$v} = $low{$w} if $low{$w} < $low{$v} }
            elsif ($on{$w} && $idx{$w} < $low{$v}) { $low{$v} = $idx{$w} }
        }
        if ($low{$v} == $idx{$v}) {
            my $w;
            do { $w = pop @stack; $on{$w} = 0; $component{$w} = $v } while ($w ne $v);
        }
    };
    for my $v (sort keys %$graph) { $visit->($v) unless exists $idx{$v} }
    my @loops;
    for my $v (sort keys %$graph) {
        for my $w (sort keys %{ $graph->{$v} }) {
            push @loops, [$v, $w, $graph->{$v}{$w}]
                if exists $component{$w} && $component{$v} eq $component{$w};
        }
    }
    return @loops;
}

for my $loop (loop_edges(\%stem_graph)) {
    my ($v, $w) = @$loop;
    $edges{"$v -> $w"} //= 'loop';
}
for my $loop (loop_edges(\%domain_graph)) {
    my ($v, $w, $example) = @$loop;
    $edges{$example} //= "loop between $v and $w";
}

my %allowed;
my $allow_file = "tests/tools/layers.allow";
if (open my $allow, '<', $allow_file) {
    while (my $line = <$allow>) {
        $line =~ s/#.*//;
        $line =~ s/^\s+|\s+$//g;
        $allowed{$line} = 1 if length $line;
    }
}

my $bad = 0;
for my $edge (sort keys %edges) {
    next if $allowed{$edge};
    print "src/$edge: $edges{$edge}\n";
    $bad = 1;
}
for my $edge (sort keys %allowed) {
    next if $edges{$edge};
    print "$allow_file: '$edge' no longer breaks the rule: remove it from the list\n";
    $bad = 1;
}
print scalar(@files), " files checked, ", scalar(keys %allowed), " known exceptions\n" unless $bad;
exit $bad;
